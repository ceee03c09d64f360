#pragma once
// Writes a pak archive (the layout the file layer reads): a 16-bit entry count, a directory of
// 40-byte records (32-byte name, 32-bit data offset, 32-bit size) and the raw data of every
// entry, in the order the caller gives. The music must come last: the audio layer streams an
// entry from its offset to the end of the archive file.

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t kPakMaxNameLength = 31;  // the 32-byte field keeps its NUL
constexpr std::size_t kPakMaxEntries = 65535;  // the count is 16-bit

struct PakWriterEntry {
  std::string name;        // as callers will ask for it, backslash separators: "data\font.raw"
  std::string bytes;       // the data, used when sourcePath is empty
  std::string sourcePath;  // else the data are copied from this file
};

// Writes atomically (temporary file + rename). False with a message naming the archive and the
// entry when a name is empty, longer than 31 characters, holds a '/' or a NUL, or equals an
// earlier name ignoring case (the later one could never be found); when there are more than
// 65535 entries or the archive would pass 4 GiB; or when a file cannot be read or written.
bool writePakArchive(const std::string& path, const std::vector<PakWriterEntry>& entries,
                     std::string& error);
