#pragma once
// A bounded reader of text lines over bytes in memory, beside ByteCursor: the line-oriented
// formats (ASE scenes) read their file whole and take it line by line here, never past its end.

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr std::size_t kTextLineSize = 1024;  // a line holds at most 1023 characters and a NUL

// Printable ASCII, what a normalised line keeps; control bytes, blanks and bytes 128 to 255
// count as blanks.
inline bool isVisibleByte(unsigned char c) { return c > 32 && c < 128; }

// A whole line in place: from its first to its last visible byte (begin == end when it has
// none), and the length of all its bytes before the line feed.
struct TextSpan {
  const char* begin = nullptr;
  const char* end = nullptr;
  std::size_t rawLength = 0;
};

enum class TextLine {
  line,     // a normalised line is in the buffer
  skipped,  // the line was empty or began with a line feed or carriage return
  end,      // nothing is left
};

struct TextCursor {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;

  bool atEnd() const { return position >= size; }

  // Takes the next line as the file layer's pakGets takes it with a buffer of kTextLineSize:
  // up to and including a line feed, at most 1023 bytes, so a longer line comes in pieces.
  // Unless skipped, the line is normalised into `line` as normaliseTextLine does; `line` is
  // always NUL-terminated (empty unless the result is TextLine::line).
  TextLine readLine(char (&line)[kTextLineSize]);

  // Takes the next whole line, however long, up to and past its line feed, without copying
  // it (readers that need every byte of large files fast). False when nothing is left.
  bool nextLine(TextSpan& span);
};

// Inline: a reader of a large file takes every line through here.
inline bool TextCursor::nextLine(TextSpan& span) {
  if (atEnd()) return false;
  const char* begin = reinterpret_cast<const char*>(data) + position;
  const char* const last = reinterpret_cast<const char*>(data) + size;
  const void* feed = std::memchr(begin, '\n', size - position);
  const char* end = feed ? static_cast<const char*>(feed) : last;
  span.rawLength = static_cast<std::size_t>(end - begin);
  position += span.rawLength + (feed ? 1 : 0);
  while (begin < end && !isVisibleByte(static_cast<unsigned char>(*begin))) ++begin;
  while (end > begin && !isVisibleByte(static_cast<unsigned char>(end[-1]))) --end;
  span.begin = begin;
  span.end = end;
  return true;
}

// Normalises a NUL-terminated line in place: the text from the first to the last byte above 32
// (bytes 128 to 255 count as below 32) moves to the start, every byte below 33 within it (with
// the same count) becomes a blank, and runs of blanks become one blank. Returns the length.
std::size_t normaliseTextLine(char* line);
