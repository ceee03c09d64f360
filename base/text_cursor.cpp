/*
 * Takes lines of at most 1023 bytes from memory, reports empty ones as skipped and squeezes the
 * rest in place.
 */
#include "base/text_cursor.h"

#include <cstring>

namespace {

bool isVisible(char c) { return isVisibleByte(static_cast<unsigned char>(c)); }

}  // namespace

TextLine TextCursor::readLine(char (&line)[kTextLineSize]) {
  std::memset(line, 0, sizeof line);
  if (atEnd()) return TextLine::end;
  std::size_t length = 0;
  while (length < kTextLineSize - 1 && position < size) {
    const char c = static_cast<char>(data[position++]);
    line[length++] = c;
    if (c == '\n') break;
  }
  // Only the first byte decides: a line of blanks alone is normalised to an empty string and still
  // returned as TextLine::line.
  if (length == 0 || line[0] == '\n' || line[0] == '\r') {
    std::memset(line, 0, sizeof line);
    return TextLine::skipped;
  }
  normaliseTextLine(line);
  return TextLine::line;
}

std::size_t normaliseTextLine(char* line) {
  const std::size_t length = std::strlen(line);
  std::size_t first = 0;
  while (first < length && !isVisible(line[first])) ++first;
  std::size_t last = length;
  while (last > first && !isVisible(line[last - 1])) --last;
  // `out` never passes `i`, so no unread byte is overwritten: " a\t\tb\n" becomes "a b".
  std::size_t out = 0;
  for (std::size_t i = first; i < last; ++i) {
    const char c = isVisible(line[i]) ? line[i] : ' ';
    if (c == ' ' && out > 0 && line[out - 1] == ' ') continue;
    line[out++] = c;
  }
  std::memset(line + out, 0, length - out);
  return out;
}
