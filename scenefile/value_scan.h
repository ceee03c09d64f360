#pragma once
// The conversions of the text value scanner (scanf's %d, %f and literal characters), inline
// because every vertex, face and texture line of a scene goes through them. Each skips blanks
// first (every byte that is not line content) and returns the position after its value, or
// null when the text does not hold one.

#include <cstdint>

#include "scenefile/text_lines.h"

// A plain loop: exporters pad their columns alike, so its branches are well predicted, and it
// measured faster than taking eight bytes at a time.
inline const char* skipBlanks(const char* p, const char* end) {
  while (p < end && !isLineContent(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// 0 to 9 for a digit, more for anything else.
inline unsigned digitValue(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }
inline bool isDigit(char c) { return digitValue(c) < 10; }

// A value outside the 32-bit range is refused, and so are more than 11 digits.
inline const char* scanInt(const char* p, const char* end, std::int32_t& value) {
  p = skipBlanks(p, end);
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* first = p;
  const char* last = end - p > 11 ? p + 11 : end;
  std::uint64_t magnitude = 0;
  for (unsigned digit; p < last && (digit = digitValue(*p)) < 10; ++p)
    magnitude = magnitude * 10 + digit;
  if (p == first || (p < end && isDigit(*p))) return nullptr;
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
  for (; q < end && isDigit(*q) && count < 9; ++q, ++count)
    digits = digits * 10 + digitValue(*q);
  if (q < end && *q == '.')
    for (++q; q < end && isDigit(*q) && count < 9; ++q, ++count, ++after)
      digits = digits * 10 + digitValue(*q);
  const bool plain = count > 0 && count < 9 && after <= 10 && digits < (1u << 24) &&
                     !(q < end && (isDigit(*q) || *q == 'e' || *q == 'E' || *q == 'x' ||
                                   *q == 'X' || *q == '.'));
  if (!plain) return scanFloatSlowly(p, end, value);
  const float magnitude = static_cast<float>(digits) / kTens[after];
  value = negative ? -magnitude : magnitude;
  return q;
}

inline const char* scanLiteral(const char* p, const char* end, char literal) {
  p = skipBlanks(p, end);
  return p < end && *p == literal ? p + 1 : nullptr;
}
