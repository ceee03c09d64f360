#pragma once
// Small generated fixtures for the compressed-stream tests: data, and the archive records
// read back field by field.

#include <cstdint>
#include <string>

// Bytes that compress well (repeated text with counters) or not at all (an LCG's high bits).
inline std::string textData(std::size_t size) {
  std::string out;
  for (std::size_t i = 0; out.size() < size; ++i)
    out += "*MESH_VERTEX " + std::to_string(i % 977) + "\t-12.5\t" + std::to_string(i * 7 % 311) + "\r\n";
  out.resize(size);
  return out;
}

inline std::string noiseData(std::size_t size, std::uint32_t seed = 12345) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 23);
  }
  return out;
}

inline std::uint32_t le(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  return value;
}

inline void putLe(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i)
    bytes.at(at + static_cast<std::size_t>(i)) = static_cast<char>(value >> (8 * i));
}
