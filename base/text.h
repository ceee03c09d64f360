#pragma once
// Fixed-size text fields: every copy into one goes through copyName, which cuts and terminates.
// And formatted text for messages.

#include <cstddef>
#include <cstring>
#include <string>

template <std::size_t N>
void copyName(char (&dst)[N], const char* src) {
  std::size_t n = src ? std::strlen(src) : 0;
  if (n > N - 1) n = N - 1;
  std::memcpy(dst, src ? src : "", n);
  dst[n] = '\0';
}

inline unsigned char lowerAsciiLetter(char c) {
  const auto x = static_cast<unsigned char>(c);
  return x >= 'A' && x <= 'Z' ? static_cast<unsigned char>(x - 'A' + 'a') : x;
}

// The C library's case-insensitive comparison of the letters A to Z; other bytes must match.
inline bool equalsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (lowerAsciiLetter(*a) != lowerAsciiLetter(*b)) return false;
    if (!*a) return true;
  }
}

// The same for the first n bytes of both, NULs included.
inline bool equalsIgnoringCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (lowerAsciiLetter(a[i]) != lowerAsciiLetter(b[i])) return false;
  return true;
}

// printf-style text, cut at 511 characters as the program's messages are.
std::string formattedText(const char* format, ...) __attribute__((format(printf, 1, 2)));
