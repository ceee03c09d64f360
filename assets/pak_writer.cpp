/*
 * Builds an archive in two passes over the entries. The first checks each name and measures each
 * size, so bad input is refused before the output is opened. The second writes the directory,
 * computed from those sizes alone, and then the data in the same order. The offsets hold only if
 * each entry delivers exactly its measured size, so a source file that differs by then makes the
 * whole write fail and the output is discarded.
 */
#include "assets/pak_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "assets/atomic_file.h"

namespace {

constexpr std::uint64_t kHeaderSize = 2;
constexpr std::uint64_t kRecordSize = 40;
constexpr std::uint64_t kNameField = 32;
constexpr std::uint64_t kMaxArchiveSize = 0xFFFFFFFFull;  // offsets are 32-bit

// Changes A to Z only and leaves other bytes alone, so the result does not depend on the locale.
std::string lowerAsciiLetters(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Returns an empty string for a good name, else the reason. The name enters `seen` last, after the
// other checks have passed.
std::string checkName(const std::string& name, std::set<std::string>& seen) {
  if (name.empty()) return "an entry has an empty name";
  if (name.size() > kPakMaxNameLength)
    return "entry name '" + name + "' has " + std::to_string(name.size()) +
           " characters; at most 31 fit";
  if (name.find('\0') != std::string::npos) return "entry name '" + name + "' holds a NUL byte";
  if (name.find('/') != std::string::npos)
    return "entry name '" + name + "' holds '/'; names use backslash separators";
  if (!seen.insert(lowerAsciiLetters(name)).second)
    return "entry name '" + name + "' appears twice (letter case is ignored in lookups)";
  return {};
}

// For a source file this is a measurement that copyFile later holds the file to; nothing is read
// yet.
bool entrySize(const PakWriterEntry& entry, std::uint64_t& size, std::string& error) {
  if (entry.sourcePath.empty()) {
    size = entry.bytes.size();
    return true;
  }
  std::error_code ec;
  size = std::filesystem::file_size(entry.sourcePath, ec);
  if (ec) error = entry.sourcePath + ": " + ec.message();
  return !ec;
}

void putLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The data start right behind the last record. With two entries of 10 and 5 bytes the directory
// takes 2 + 2 * 40 = 82 bytes, so the offsets are 82 and 92.
std::string directoryBytes(const std::vector<PakWriterEntry>& entries,
                           const std::vector<std::uint64_t>& sizes) {
  std::string out;
  putLittleEndian(out, entries.size(), 2);
  std::uint64_t offset = kHeaderSize + kRecordSize * entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string field = entries[i].name;
    // Pads with NULs; checkName has limited the name to 31 characters, so at least one NUL
    // remains.
    field.resize(kNameField, '\0');
    out += field;
    putLittleEndian(out, offset, 4);
    putLittleEndian(out, sizes[i], 4);
    offset += sizes[i];
  }
  return out;
}

// Copies exactly `size` bytes, so a file that changed since it was measured is noticed.
bool copyFile(const std::string& source, std::uint64_t size, std::FILE* out, std::string& error) {
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) {
    error = source + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::uint64_t copied = 0;
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    copied += n;
    // A file that grew stops the copy here, and one that shrank ends the loop early; both leave
    // `copied` different from `size`.
    if (copied > size || std::fwrite(buffer, 1, n, out) != n) break;
  }
  bool readFailed = std::ferror(in) != 0;
  std::fclose(in);
  if (readFailed) error = source + ": read error";
  else if (copied != size) error = source + ": the file changed while the archive was written";
  else if (std::ferror(out)) error = "write error";
  // Success is judged by the message, so `error` must be empty on entry.
  return error.empty();
}

// Must follow the entry order of directoryBytes, since nothing else ties the data to the offsets.
bool writeData(const std::vector<PakWriterEntry>& entries, const std::vector<std::uint64_t>& sizes,
               std::FILE* out, std::string& error) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PakWriterEntry& e = entries[i];
    if (!e.sourcePath.empty()) {
      if (!copyFile(e.sourcePath, sizes[i], out, error)) return false;
    } else if (std::fwrite(e.bytes.data(), 1, e.bytes.size(), out) != e.bytes.size()) {
      error = "write error";
      return false;
    }
  }
  return true;
}

}  // namespace

bool writePakArchive(const std::string& path, const std::vector<PakWriterEntry>& entries,
                     std::string& error) {
  error.clear();
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return false;
  };
  if (entries.size() > kPakMaxEntries)
    return fail(std::to_string(entries.size()) + " entries; an archive holds at most 65535");
  std::set<std::string> seen;
  std::vector<std::uint64_t> sizes(entries.size());
  // Counts the directory too, because the limit applies to offsets from the start of the archive.
  std::uint64_t total = kHeaderSize + kRecordSize * entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string why = checkName(entries[i].name, seen);
    if (!why.empty()) return fail(why);
    if (!entrySize(entries[i], sizes[i], why)) return fail(why);
    total += sizes[i];
    if (total > kMaxArchiveSize)
      return fail("the data pass 4 GiB at entry '" + entries[i].name + "'; offsets are 32-bit");
  }
  // Opened only after every entry has passed, so a refused name or size leaves the disk untouched.
  AtomicFile file;
  if (!atomicFileOpen(file, path)) return fail(std::strerror(errno));
  const std::string directory = directoryBytes(entries, sizes);
  std::string why;
  bool ok = std::fwrite(directory.data(), 1, directory.size(), file.stream) == directory.size();
  if (!ok) why = "write error";
  if (ok) ok = writeData(entries, sizes, file.stream, why);
  if (!ok) {
    atomicFileDiscard(file);
    return fail(why);
  }
  if (!atomicFileCommit(file)) return fail(std::strerror(errno));
  return true;
}
