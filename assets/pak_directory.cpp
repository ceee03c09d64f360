/*
 * Measures the archive, checks the stored entry count against that size, then reads all records as
 * one block and decodes them in order.
 */
#include "assets/pak_directory.h"

#include <sys/stat.h>

#include <cstring>

#include "base/byte_cursor.h"
#include "base/text.h"

namespace {

long long sizeOf(std::FILE* file) {
  struct stat facts {};
  return fstat(fileno(file), &facts) == 0 ? static_cast<long long>(facts.st_size) : -1;
}

PakDirectoryEntry parseRecord(ByteCursor& in, std::uint64_t fileSize) {
  PakDirectoryEntry entry;
  // The extra byte stays NUL, so strlen stops at 32 even when the name fills its field.
  char stored[kPakNameSize + 1] = {};
  std::memcpy(stored, in.take(kPakNameSize), kPakNameSize);  // the caller checked the length
  copyName(entry.name, stored);
  entry.nameCut = std::strlen(stored) == static_cast<std::size_t>(kPakNameSize);
  in.get32le(entry.offset);
  in.get32le(entry.size);
  // Summed in 64 bits: offset 0xFFFFFFFF plus size 2 would wrap to 1 in 32 bits and pass.
  entry.inFile = std::uint64_t{entry.offset} + entry.size <= fileSize;
  return entry;
}

}  // namespace

PakDirectory readPakDirectory(std::FILE* archive) {
  PakDirectory d;
  const long long size = sizeOf(archive);
  std::uint8_t count[kPakCountSize];
  if (size < static_cast<long long>(kPakCountSize) || fseeko(archive, 0, SEEK_SET) != 0 ||
      std::fread(count, 1, kPakCountSize, archive) != kPakCountSize) {
    d.status = PakDirectoryStatus::tooShort;
    return d;
  }
  d.fileSize = static_cast<std::uint64_t>(size);
  std::uint16_t stored = 0;
  ByteCursor head{count, kPakCountSize};
  head.get16le(stored);
  d.count = stored;
  const std::uint64_t recordBytes = std::uint64_t{d.count} * kPakRecordSize;
  // Three entries need 2 + 120 = 122 bytes; a file of exactly that length passes.
  if (kPakCountSize + recordBytes > d.fileSize) {
    d.status = PakDirectoryStatus::pastEnd;
    return d;
  }
  std::vector<std::uint8_t> records(recordBytes);
  // Continues right behind the count, where the first read stopped; a count of 0 succeeds with no
  // entries.
  if (std::fread(records.data(), 1, records.size(), archive) != records.size()) {
    d.status = PakDirectoryStatus::readError;
    return d;
  }
  ByteCursor in{records.data(), records.size()};
  d.entries.reserve(d.count);
  // An entry whose data lie outside the file is still listed, and the status stays ok.
  for (std::uint32_t i = 0; i < d.count; ++i) d.entries.push_back(parseRecord(in, d.fileSize));
  return d;
}
