#pragma once
// Fixed-size text fields: every copy into one goes through copyName, which cuts and terminates.

#include <cstddef>
#include <cstring>

template <std::size_t N>
void copyName(char (&dst)[N], const char* src) {
  std::size_t n = src ? std::strlen(src) : 0;
  if (n > N - 1) n = N - 1;
  std::memcpy(dst, src ? src : "", n);
  dst[n] = '\0';
}

// The C library's case-insensitive comparison of the letters A to Z; other bytes must match.
inline bool equalsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
    if (!x) return true;
  }
}
