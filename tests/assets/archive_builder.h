#pragma once
// Small archives written byte by byte: a 16-bit entry count, 40-byte directory records
// (32-byte name, data offset, data size, little-endian), then the data.

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveEntry {
  std::string name;
  std::string data;
};

inline std::string le16(unsigned value) {
  return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8 & 0xff)};
}

inline std::string le32(std::uint32_t value) {
  return le16(value & 0xffff) + le16(value >> 16);
}

// One directory record; the name field is padded (or cut) to exactly 32 bytes.
inline std::string directoryRecord(const std::string& name, std::uint32_t offset,
                                   std::uint32_t size) {
  std::string field = name.substr(0, 32);
  field.resize(32, '\0');
  return field + le32(offset) + le32(size);
}

// The entries' data stored one after the other behind the directory, in directory order.
inline std::string buildArchive(const std::vector<ArchiveEntry>& entries) {
  std::string directory = le16(static_cast<unsigned>(entries.size()));
  std::string data;
  std::uint32_t offset = 2 + 40 * static_cast<std::uint32_t>(entries.size());
  for (const ArchiveEntry& e : entries) {
    directory += directoryRecord(e.name, offset + static_cast<std::uint32_t>(data.size()),
                                 static_cast<std::uint32_t>(e.data.size()));
    data += e.data;
  }
  return directory + data;
}

// Where buildArchive stores the data of entry i.
inline std::uint32_t dataOffset(const std::vector<ArchiveEntry>& entries, std::size_t index) {
  std::uint32_t offset = 2 + 40 * static_cast<std::uint32_t>(entries.size());
  for (std::size_t i = 0; i < index; ++i)
    offset += static_cast<std::uint32_t>(entries[i].data.size());
  return offset;
}
