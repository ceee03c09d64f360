#pragma once
// The virtual file layer: every file the show reads is a loose file under the data root or,
// failing that, an entry of the one archive (zun.pak). Handles are small integers, 0 to 15;
// -1 means failure. Callers never know which kind a handle reads, except through the two
// queries the music player needs to stream an entry out of the archive file.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kPakSlots = 16;
constexpr int kPakNameSize = 32;  // entry names: 31 characters and a NUL

int pakInit(const char* archiveName);  // 0, always
void pakExit();
int pakOpen(const char* name, const char* mode);  // mode "rb" or "r"
void pakClose(int handle);
std::size_t pakRead(void* buffer, std::size_t itemSize, std::size_t itemCount, int handle);
int pakGetc(int handle);                        // 0..255; the end is fatal ("ARGH!")
char* pakGets(char* buffer, int size, int handle);  // buffer, or null
int pakSeek(int handle, std::int32_t offset, int origin);  // 0, always
std::uint32_t pakTell(int handle);
bool pakEof(int handle);
std::uint32_t pakEntryOffset(int handle);  // 0 for a loose file
std::uint32_t pakFileSize(int handle);     // the whole file's bytes; the position stays

// The whole file from its first byte; the position ends behind the last byte read. A loose
// file may deliver less than its size said (it shrank, or CR LF became LF).
std::vector<std::uint8_t> pakReadAll(int handle);
// Reads the whole named file ("rb") into bytes, which keep their capacity: a buffer that has
// room takes no new memory. False when it cannot be opened.
bool pakReadWholeFile(const char* name, std::vector<std::uint8_t>& bytes);
const char* pakArchiveName();              // "" when no archive is open

// A whole file, read-only, for the readers of large files (scene texts and their twins). A
// loose file is mapped into memory, so its bytes are neither copied nor zeroed first and take
// no heap; an archive entry, or a loose file that cannot be mapped, is read into `owned`.
// A mapped file must not shrink while it is read (its lost end would fault). Move-only; the
// bytes live as long as the record.
struct WholeFile {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::vector<std::uint8_t> owned;  // the bytes when they are not mapped

  WholeFile() = default;
  WholeFile(WholeFile&& other) noexcept { swap(other); }
  WholeFile& operator=(WholeFile&& other) noexcept;
  ~WholeFile() { clear(); }
  // Drops the bytes and returns their memory.
  void clear();
  // The bytes become `bytes` (a decoded copy, say).
  void take(std::vector<std::uint8_t> bytes);

 private:
  friend bool pakMapWholeFile(const char* name, WholeFile& file);
  void* mapping = nullptr;
  std::size_t mappingSize = 0;
  void swap(WholeFile& other) noexcept;
};

// The named file ("rb") into `file`, a loose file winning as in pakOpen. False when it cannot
// be opened.
bool pakMapWholeFile(const char* name, WholeFile& file);
