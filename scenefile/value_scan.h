#pragma once
// The conversions of the text value scanner (scanf's %d, %f and literal characters), inline
// because every vertex, face and texture line of a scene goes through them. Each skips blanks
// first (every byte that is not line content) and returns the position after its value, or
// null when the text does not hold one.

#include <cstdint>
#include <cstring>

#include "scenefile/text_lines.h"

// Exporters pad their columns with runs of blanks: eight at a time first.
inline const char* skipBlanks(const char* p, const char* end) {
  constexpr std::uint64_t kEight = 0x2020202020202020u;
  std::uint64_t word;
  while (end - p >= 8 && (std::memcpy(&word, p, 8), word == kEight)) p += 8;
  while (p < end && !isLineContent(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// A value outside the 32-bit range is refused.
inline const char* scanInt(const char* p, const char* end, std::int32_t& value) {
  p = skipBlanks(p, end);
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* first = p;
  std::uint64_t magnitude = 0;
  for (; p < end && *p >= '0' && *p <= '9' && p - first < 11; ++p)
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
  if (p == first || (p < end && *p >= '0' && *p <= '9')) return nullptr;
  const std::int64_t signedValue =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return nullptr;
  value = static_cast<std::int32_t>(signedValue);
  return p;
}

// Anything but the plain form below, through the C++ library's exact conversion.
const char* scanFloatSlowly(const char* p, const char* end, float& value);

// The common form of exported numbers, "-12.3456": when its digits make an integer below 2^24
// and there are at most 10 after the point, one single-precision division of two exact floats
// gives the correctly rounded value, the same that strtof gives.
inline const char* scanFloat(const char* p, const char* end, float& value) {
  static constexpr float kTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                    1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  p = skipBlanks(p, end);
  if (p < end && *p == '+') ++p;
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (negative) ++q;
  std::uint32_t digits = 0;
  int count = 0, after = 0;
  for (; q < end && *q >= '0' && *q <= '9' && count < 9; ++q, ++count)
    digits = digits * 10 + static_cast<std::uint32_t>(*q - '0');
  if (q < end && *q == '.')
    for (++q; q < end && *q >= '0' && *q <= '9' && count < 9; ++q, ++count, ++after)
      digits = digits * 10 + static_cast<std::uint32_t>(*q - '0');
  const bool plain = count > 0 && count < 9 && after <= 10 && digits < (1u << 24) &&
                     !(q < end && ((*q >= '0' && *q <= '9') || *q == 'e' || *q == 'E' ||
                                   *q == 'x' || *q == 'X' || *q == '.'));
  if (!plain) return scanFloatSlowly(p, end, value);
  const float magnitude = static_cast<float>(digits) / kTens[after];
  value = negative ? -magnitude : magnitude;
  return q;
}

inline const char* scanLiteral(const char* p, const char* end, char literal) {
  p = skipBlanks(p, end);
  return p < end && *p == literal ? p + 1 : nullptr;
}
