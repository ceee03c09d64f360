// The archive (zun.pak): its directory and the reads of its entries. Every entry reads the same
// whole (pakReadAll), in 7-byte pieces (pakRead), byte by byte (pakGetc) and after a seek; and
// the same bytes as a loose file under the entry's name read the same as the entry.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/data_path.h"
#include "assets/pak.h"
#include "assets/pak_directory.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kEntriesTried = 32;

std::vector<std::uint8_t> readWhole(const char* name) {
  const int handle = pakOpen(name, "rb");
  if (handle < 0) disagree("entry %s cannot be opened", name);
  std::vector<std::uint8_t> bytes = pakReadAll(handle);
  pakClose(handle);
  return bytes;
}

std::vector<std::uint8_t> readInPieces(const char* name) {
  const int handle = pakOpen(name, "rb");
  std::vector<std::uint8_t> bytes;
  std::uint8_t piece[7];
  for (;;) {
    const std::size_t got = pakRead(piece, 1, sizeof piece, handle);
    bytes.insert(bytes.end(), piece, piece + got);
    if (got < sizeof piece) break;
  }
  pakClose(handle);
  return bytes;
}

void checkByteReads(const char* name, const std::vector<std::uint8_t>& whole) {
  const int handle = pakOpen(name, "rb");
  if (pakFileSize(handle) != whole.size())
    disagree("%s: size %u, %zu bytes read", name, pakFileSize(handle), whole.size());
  for (std::size_t i = 0; i < whole.size() && i < 64; ++i)
    if (pakGetc(handle) != whole[i]) disagree("%s: pakGetc differs at %zu", name, i);
  if (!whole.empty()) {
    pakSeek(handle, static_cast<std::int32_t>(whole.size() - 1), SEEK_SET);
    if (pakTell(handle) != whole.size() - 1 || pakGetc(handle) != whole.back())
      disagree("%s: the last byte after a seek differs", name);
  }
  pakClose(handle);
}

// The same bytes as a loose file, which wins over the entry, read the same.
void checkLooseAgrees(const char* name, const std::vector<std::uint8_t>& whole) {
  std::string path;
  try {
    path = writableDataPath(name);
  } catch (const FatalError&) {
    return;  // a name that would leave the data root is never written
  }
  std::error_code error;
  const std::filesystem::path file(path);
  if (file.filename().empty() || std::filesystem::exists(file, error)) return;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) return;
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(whole.data()),
              static_cast<std::streamsize>(whole.size()));
    if (!out) return;
  }
  forgetDataPaths();
  if (readWhole(name) != whole) disagree("%s: loose file and entry read differently", name);
  std::filesystem::remove(file, error);
  forgetDataPaths();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("pak");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ignored;
  std::filesystem::remove_all("data", ignored);
  writeBytes("zun.pak", data, size);
  resetEngine();
  std::FILE* archive = std::fopen("zun.pak", "rb");
  const PakDirectory directory = readPakDirectory(archive);
  std::fclose(archive);
  if (directory.status != PakDirectoryStatus::ok) return 0;
  try {
    for (std::size_t i = 0; i < directory.entries.size() && i < kEntriesTried; ++i) {
      const PakDirectoryEntry& entry = directory.entries[i];
      if (!entry.inFile || !entry.name[0]) continue;
      // The first entry of a name wins; a later one of the same name is never read.
      const int handle = pakOpen(entry.name, "rb");
      if (handle < 0) continue;
      pakClose(handle);
      const std::vector<std::uint8_t> whole = readWhole(entry.name);
      if (readInPieces(entry.name) != whole) disagree("%s: pieces differ", entry.name);
      checkByteReads(entry.name, whole);
      checkLooseAgrees(entry.name, whole);
    }
  } catch (const FatalError&) {
  }
  return 0;
}
