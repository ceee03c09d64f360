#pragma once
// A bounded reader of text lines over bytes in memory, beside ByteCursor: the line-oriented
// formats (ASE scenes) read their file whole and take it line by line here, never past its end.

#include <cstddef>
#include <cstdint>

constexpr std::size_t kTextLineSize = 1024;  // a line holds at most 1023 characters and a NUL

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
};

// Normalises a NUL-terminated line in place: the text from the first to the last byte above 32
// (bytes 128 to 255 count as below 32) moves to the start, every byte below 33 within it (with
// the same count) becomes a blank, and runs of blanks become one blank. Returns the length.
std::size_t normaliseTextLine(char* line);
