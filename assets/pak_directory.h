#pragma once
// The directory at the start of a pak archive: a 16-bit entry count, then one 40-byte record per
// entry (32-byte name, 32-bit data offset from the start of the file, 32-bit size; numbers
// little-endian). The player's file layer and `zuntool pak` both read it through here.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "assets/pak.h"

constexpr std::size_t kPakCountSize = 2;
constexpr std::size_t kPakRecordSize = 40;

struct PakDirectoryEntry {
  char name[kPakNameSize] = {};  // as stored up to the first NUL, cut at 31 characters
  bool nameCut = false;          // the stored name filled all 32 bytes, its last one lost
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  bool inFile = false;  // the data lie inside the archive file
};

enum class PakDirectoryStatus {
  ok,
  tooShort,    // not even the entry count can be read
  pastEnd,     // the records of the count run past the end of the file
  readError,   // the file is long enough, but its records could not be read
};

struct PakDirectory {
  PakDirectoryStatus status = PakDirectoryStatus::ok;
  std::uint32_t count = 0;                 // entries as stored
  std::uint64_t fileSize = 0;
  std::vector<PakDirectoryEntry> entries;  // every record in order when ok
};

// Reads the directory from the start of the open archive; every size is checked against the
// file, which may be damaged.
PakDirectory readPakDirectory(std::FILE* archive);
