#include "assets/pak.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "assets/data_path.h"
#include "assets/pak_directory.h"
#include "base/report.h"
#include "base/text.h"

namespace {

constexpr std::size_t kGetcBlock = 32 << 10;

struct PakEntry {
  char name[kPakNameSize];  // as stored, cut at 31 characters
  std::uint32_t offset;     // absolute, from the start of the archive file
  std::uint32_t position;   // relative to the entry's first byte; shared by all its handles
  std::uint32_t size;
};

struct PakSlot {
  bool inUse = false;
  int entry = -1;              // -1 for a loose file
  std::FILE* loose = nullptr;  // null for an archive entry
  bool text = false;           // loose file opened "r": CR LF reads as LF
};

struct PakState {
  std::vector<PakEntry> entries;  // the whole directory, up to 65535 entries
  std::FILE* archive = nullptr;
  std::string archiveName;        // in full: the audio layer reopens the archive by it
  PakSlot slots[kPakSlots];
  // Archive bytes that pakGetc serves from; the archive never changes while it is open, so the
  // block stays valid whatever else moves the stream.
  unsigned char block[kGetcBlock];
  long long blockStart = 0;
  std::size_t blockLength = 0;
  // pakGetc's cursor into the block for the handle it served last: the next byte, where the
  // cursor stops (the block's end or the entry's end, whichever comes first) and the position
  // it advances. Every other operation drops it, since any of them may move a position.
  int cursorHandle = -1;
  const unsigned char* cursor = nullptr;
  const unsigned char* cursorEnd = nullptr;
  std::uint32_t* cursorPosition = nullptr;
};

PakState pak;

void seekArchive(long long at) { fseeko(pak.archive, at, SEEK_SET); }

void dropCursor() {
  auto& s = pak;
  s.cursorHandle = -1;
  s.cursor = s.cursorEnd = nullptr;
  s.cursorPosition = nullptr;
}

void fillBlock(long long at) {
  auto& s = pak;
  s.blockStart = at;
  s.blockLength = fseeko(s.archive, at, SEEK_SET) == 0
                      ? std::fread(s.block, 1, kGetcBlock, s.archive)
                      : 0;
}

// ---- Directory -------------------------------------------------------------------------------

// Reads the directory; false when it runs past the end of the file. Entries whose data lie
// outside the file are dropped, so no read through them can leave the file.
bool readDirectory(const char* archiveName) {
  auto& s = pak;
  const PakDirectory directory = readPakDirectory(s.archive);
  if (directory.status == PakDirectoryStatus::tooShort) {
    demoLog("pakInit: %s is too short for an archive, using loose files only\n", archiveName);
    return false;
  }
  if (directory.status != PakDirectoryStatus::ok) {
    demoLog("pakInit: the directory of %s runs past the end of the file, using loose files only\n",
            archiveName);
    return false;
  }
  for (const PakDirectoryEntry& record : directory.entries) {
    if (!record.inFile) {
      demoLog("pakInit: entry %s of %s lies outside the file, ignored\n", record.name, archiveName);
      continue;
    }
    PakEntry entry{};
    copyName(entry.name, record.name);
    entry.offset = record.offset;
    entry.size = record.size;
    s.entries.push_back(entry);
  }
  return true;
}

int findEntry(const char* name) {
  const auto& entries = pak.entries;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (equalsIgnoringCase(entries[i].name, name)) return static_cast<int>(i);
  return -1;
}

// ---- Slots -----------------------------------------------------------------------------------

PakSlot& openSlot(int handle) {
  if (handle < 0 || handle >= kPakSlots || !pak.slots[handle].inUse)
    demoError("pak: file handle %d is not open", handle);
  return pak.slots[handle];
}

int lowestFreeSlot() {
  for (int i = 0; i < kPakSlots; ++i)
    if (!pak.slots[i].inUse) return i;
  return -1;
}

// The layer only reads: a loose file is always opened read-only, whatever the mode asks.
std::FILE* openLoose(const char* name) {
  const char* path = dataFilePath(name);
  return path ? std::fopen(path, "rb") : nullptr;
}

// A whole loose file through the system's own calls: no stream, so nothing is allocated when
// `bytes` has room. False when there is no such file or it cannot be opened.
bool readLooseWhole(const char* name, std::vector<std::uint8_t>& bytes) {
  const char* path = dataFilePath(name);
  const int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return false;
  struct stat facts {};
  const std::size_t size = fstat(fd, &facts) == 0 ? static_cast<std::size_t>(facts.st_size) : 0;
  bytes.resize(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, bytes.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file shrank: what was there
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return true;
}

// A whole loose regular file mapped read-only, its pages taken in at once (one system call
// instead of a fault per page). False when it is not there or cannot be mapped.
bool mapLooseWhole(const char* name, void*& mapping, std::size_t& size) {
  const char* path = dataFilePath(name);
  const int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return false;
  struct stat facts {};
  const bool regular = fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size > 0;
  size = regular ? static_cast<std::size_t>(facts.st_size) : 0;
  mapping = regular ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
  close(fd);
  if (mapping == MAP_FAILED) mapping = nullptr;
  return mapping != nullptr;
}

// From the first byte to the file's size, into bytes (which keeps its capacity).
void readAllInto(int handle, std::vector<std::uint8_t>& bytes) {
  const std::uint32_t size = pakFileSize(handle);
  pakSeek(handle, 0, SEEK_SET);
  bytes.resize(size);
  if (size > 0) bytes.resize(pakRead(bytes.data(), 1, size, handle));
}

// ---- Loose files -----------------------------------------------------------------------------

// One byte of a loose file; in text mode CR LF becomes LF, as the C library does where text
// and binary mode differ.
int looseGetc(const PakSlot& slot) {
  const int c = getc_unlocked(slot.loose);
  if (c != '\r' || !slot.text) return c;
  const int next = getc_unlocked(slot.loose);
  if (next == '\n') return '\n';
  if (next == EOF)
    std::clearerr(slot.loose);  // the end shows only once a read returns it
  else
    std::ungetc(next, slot.loose);
  return '\r';
}

char* looseGets(char* buffer, int size, const PakSlot& slot) {
  if (!slot.text) return std::fgets(buffer, size, slot.loose);
  if (size <= 0) return nullptr;
  int length = 0;
  int c = 0;
  while (length < size - 1 && (c = looseGetc(slot)) != EOF) {
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (length == 0 && c == EOF) return nullptr;
  buffer[length] = '\0';
  return buffer;
}

std::size_t looseRead(void* buffer, std::size_t itemSize, std::size_t itemCount,
                      const PakSlot& slot) {
  if (!slot.text) return std::fread(buffer, itemSize, itemCount, slot.loose);
  auto* out = static_cast<unsigned char*>(buffer);
  for (std::size_t item = 0; item < itemCount; ++item) {
    for (std::size_t i = 0; i < itemSize; ++i) {
      const int c = looseGetc(slot);
      if (c == EOF) return item;
      *out++ = static_cast<unsigned char>(c);
    }
  }
  return itemCount;
}

// pakGetc beyond its cursor: handle checks, loose files, a new block, the end. Kept out of
// line so that the cursor's path needs no stack frame.
[[gnu::noinline]] int getcSlow(int handle) {
  auto& s = pak;
  const PakSlot& slot = openSlot(handle);
  if (slot.loose) {
    const int c = looseGetc(slot);
    if (c == EOF) demoError("ARGH!");
    return c;
  }
  PakEntry& e = s.entries[slot.entry];
  if (e.position >= e.size) demoError("ARGH!");
  const long long at = static_cast<long long>(e.offset) + e.position;
  if (at < s.blockStart || at >= s.blockStart + static_cast<long long>(s.blockLength))
    fillBlock(at);
  if (s.blockLength == 0) demoError("ARGH!");
  const auto inBlock = static_cast<std::size_t>(at - s.blockStart);
  const std::size_t served = std::min<std::size_t>(s.blockLength - inBlock, e.size - e.position);
  s.cursorHandle = handle;
  s.cursor = s.block + inBlock + 1;
  s.cursorEnd = s.block + inBlock + served;
  s.cursorPosition = &e.position;
  ++e.position;
  return s.block[inBlock];
}

// pakGetc past its cursor: a binary loose file is the C library's byte, everything else is
// the slow path. Out of line for the same reason.
[[gnu::noinline]] int getcLooseOrSlow(int handle) {
  if (static_cast<unsigned>(handle) < kPakSlots) {
    const PakSlot& slot = pak.slots[handle];
    if (slot.inUse && slot.loose && !slot.text) {
      const int c = getc_unlocked(slot.loose);
      if (c != EOF) return c;
    }
  }
  return getcSlow(handle);
}

}  // namespace

// ---- Operations ------------------------------------------------------------------------------

int pakInit(const char* archiveName) {
  auto& s = pak;
  pakExit();
  forgetDataPaths();  // a new session: the data root may have been entered or changed
  s.archive = archiveName ? std::fopen(archiveName, "rb") : nullptr;
  if (!s.archive) return 0;
  if (!readDirectory(archiveName)) {
    pakExit();
    return 0;
  }
  s.archiveName = archiveName;
  return 0;
}

void pakExit() {
  auto& s = pak;
  dropCursor();
  for (PakSlot& slot : s.slots) {
    if (slot.inUse && slot.loose) std::fclose(slot.loose);
    slot = PakSlot{};
  }
  if (s.archive) std::fclose(s.archive);
  s.archive = nullptr;
  s.entries.clear();
  s.archiveName.clear();
  s.blockLength = 0;
}

int pakOpen(const char* name, const char* mode) {
  auto& s = pak;
  dropCursor();
  if (!name) return -1;
  const int handle = lowestFreeSlot();
  if (handle < 0) {
    demoLog("pakOpen: all %d file handles are in use, %s not opened\n", kPakSlots, name);
    return -1;
  }
  PakSlot& slot = s.slots[handle];
  slot = PakSlot{};
  if (std::FILE* loose = openLoose(name)) {  // a loose file wins over an archive entry
    slot.inUse = true;
    slot.loose = loose;
    slot.text = !mode || !std::strchr(mode, 'b');
    return handle;
  }
  const int entry = findEntry(name);
  if (entry < 0) return -1;
  slot.inUse = true;
  slot.entry = entry;
  s.entries[entry].position = 0;
  return handle;
}

void pakClose(int handle) {
  dropCursor();
  if (handle < 0 || handle >= kPakSlots) return;
  PakSlot& slot = pak.slots[handle];
  if (slot.inUse && slot.loose) std::fclose(slot.loose);
  slot = PakSlot{};
}

std::size_t pakRead(void* buffer, std::size_t itemSize, std::size_t itemCount, int handle) {
  auto& s = pak;
  dropCursor();
  const PakSlot& slot = openSlot(handle);
  if (slot.loose) return looseRead(buffer, itemSize, itemCount, slot);
  PakEntry& e = s.entries[slot.entry];
  const unsigned long long wanted = static_cast<unsigned long long>(itemSize) * itemCount;
  if (itemCount && wanted / itemCount != itemSize) demoError("Super ARGH");
  if (e.position + wanted > e.size) demoError("Super ARGH");
  const long long at = static_cast<long long>(e.offset) + e.position;
  seekArchive(at);
  const std::size_t items = std::fread(buffer, itemSize, itemCount, s.archive);
  e.position += static_cast<std::uint32_t>(wanted);
  return items;
}

// The compressed stream reads whole files through here, one byte at a time: a run of bytes of
// an entry costs one seek and read per block, and the bytes of a block take no further call.
int pakGetc(int handle) {
  auto& s = pak;
  if (handle == s.cursorHandle && s.cursor != s.cursorEnd) {
    ++*s.cursorPosition;
    return *s.cursor++;
  }
  return getcLooseOrSlow(handle);
}

// A line of an entry ends at the entry's end at the latest, so it never takes bytes of the
// data stored behind it. At or past the end the buffer is zeroed and the result is null.
char* pakGets(char* buffer, int size, int handle) {
  auto& s = pak;
  dropCursor();
  const PakSlot& slot = openSlot(handle);
  if (slot.loose) return looseGets(buffer, size, slot);
  if (size <= 0) return nullptr;
  PakEntry& e = s.entries[slot.entry];
  if (e.position >= e.size) {
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    return nullptr;
  }
  const std::uint32_t remaining = e.size - e.position;
  const int limit = remaining < static_cast<std::uint32_t>(size - 1)
                        ? static_cast<int>(remaining) + 1
                        : size;
  const long long at = static_cast<long long>(e.offset) + e.position;
  seekArchive(at);
  char* line = std::fgets(buffer, limit, s.archive);
  const long long now = ftello(s.archive);
  if (now > at) e.position += static_cast<std::uint32_t>(now - at);
  return line;
}

int pakSeek(int handle, std::int32_t offset, int origin) {
  auto& s = pak;
  dropCursor();
  const PakSlot& slot = openSlot(handle);
  if (slot.loose) {
    std::fseek(slot.loose, offset, origin);
    return 0;
  }
  PakEntry& e = s.entries[slot.entry];
  if (origin == SEEK_SET) e.position = static_cast<std::uint32_t>(offset);
  if (origin == SEEK_CUR) e.position += static_cast<std::uint32_t>(offset);
  if (origin == SEEK_END) e.position = e.size;
  return 0;
}

std::uint32_t pakTell(int handle) {
  const PakSlot& slot = openSlot(handle);
  if (slot.loose) return static_cast<std::uint32_t>(ftello(slot.loose));
  return pak.entries[slot.entry].position;
}

bool pakEof(int handle) {
  const PakSlot& slot = openSlot(handle);
  if (slot.loose) return std::feof(slot.loose) != 0;
  const PakEntry& e = pak.entries[slot.entry];
  return e.position >= e.size;
}

std::uint32_t pakFileSize(int handle) {
  const PakSlot& slot = openSlot(handle);
  if (!slot.loose) return pak.entries[slot.entry].size;
  struct stat facts {};
  if (fstat(fileno(slot.loose), &facts) != 0) return 0;
  return static_cast<std::uint32_t>(facts.st_size);
}

std::vector<std::uint8_t> pakReadAll(int handle) {
  std::vector<std::uint8_t> bytes;
  readAllInto(handle, bytes);
  return bytes;
}

bool pakReadWholeFile(const char* name, std::vector<std::uint8_t>& bytes) {
  if (!name) return false;
  if (readLooseWhole(name, bytes)) return true;  // a loose file wins, as in pakOpen
  const int handle = pakOpen(name, "rb");
  if (handle < 0) return false;
  readAllInto(handle, bytes);
  pakClose(handle);
  return true;
}

void WholeFile::swap(WholeFile& other) noexcept {
  std::swap(data, other.data);
  std::swap(size, other.size);
  owned.swap(other.owned);
  std::swap(mapping, other.mapping);
  std::swap(mappingSize, other.mappingSize);
}

WholeFile& WholeFile::operator=(WholeFile&& other) noexcept {
  if (this != &other) {
    clear();
    swap(other);
  }
  return *this;
}

void WholeFile::clear() {
  if (mapping) munmap(mapping, mappingSize);
  mapping = nullptr;
  mappingSize = 0;
  std::vector<std::uint8_t>().swap(owned);
  data = nullptr;
  size = 0;
}

void WholeFile::take(std::vector<std::uint8_t> bytes) {
  clear();
  owned = std::move(bytes);
  data = owned.data();
  size = owned.size();
}

bool pakMapWholeFile(const char* name, WholeFile& file) {
  file.clear();
  if (!name) return false;
  void* mapping = nullptr;
  std::size_t size = 0;
  if (mapLooseWhole(name, mapping, size)) {
    file.mapping = mapping;
    file.mappingSize = file.size = size;
    file.data = static_cast<const std::uint8_t*>(mapping);
    return true;
  }
  std::vector<std::uint8_t> bytes;
  if (!pakReadWholeFile(name, bytes)) return false;
  file.take(std::move(bytes));
  return true;
}

std::uint32_t pakEntryOffset(int handle) {
  const PakSlot& slot = openSlot(handle);
  return slot.loose ? 0 : pak.entries[slot.entry].offset;
}

const char* pakArchiveName() { return pak.archiveName.c_str(); }
