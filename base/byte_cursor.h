#pragma once
// A bounded reader over bytes in memory: every read checks the end first and fails instead of
// passing it, so binary readers need no other bounds bookkeeping.

#include <cstddef>
#include <cstdint>

struct ByteCursor {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;

  std::size_t remaining() const { return size - position; }
  bool skip(std::size_t count) {
    if (count > remaining()) return false;
    position += count;
    return true;
  }
  bool get8(std::uint8_t& value) {
    if (remaining() < 1) return false;
    value = data[position++];
    return true;
  }
  bool get16le(std::uint16_t& value) {
    if (remaining() < 2) return false;
    value = static_cast<std::uint16_t>(data[position] | data[position + 1] << 8);
    position += 2;
    return true;
  }
  bool get32le(std::uint32_t& value) {
    if (remaining() < 4) return false;
    value = static_cast<std::uint32_t>(data[position]) |
            static_cast<std::uint32_t>(data[position + 1]) << 8 |
            static_cast<std::uint32_t>(data[position + 2]) << 16 |
            static_cast<std::uint32_t>(data[position + 3]) << 24;
    position += 4;
    return true;
  }
  // The next count bytes, or null when fewer remain; the cursor moves past them.
  const std::uint8_t* take(std::size_t count) {
    if (count > remaining()) return nullptr;
    const std::uint8_t* at = data + position;
    position += count;
    return at;
  }
};
