#pragma once
// The current line of the .ase text as the reader sees it, taken from a TextCursor over the
// whole file in memory (base/text_cursor.h). Lines are normalised as the cursor's
// normaliseTextLine does: the content runs from the first to the last visible byte, other
// control bytes become blanks and runs of blanks collapse into one, so
// "    *MESH_VERTEX    0\t-1.5" reads as "*MESH_VERTEX 0 -1.5". Lines end at a line feed; a
// carriage return before it is trimmed like any control byte. Lines the reader takes in bulk
// (list entries) are read in place, without normalising.

#include <cstddef>
#include <cstdint>

#include "assets/pak.h"
#include "base/text_cursor.h"

constexpr int kLineSize = static_cast<int>(kTextLineSize);  // a line holds at most 1023 bytes

// The file's bytes as 8-bit text: UTF-16 (with its byte order mark) is turned into UTF-8, a
// UTF-8 byte order mark is passed over, anything else is taken as it is.
void decodeSceneText(WholeFile& text);

// Bytes that a normalised line keeps; every other byte of a raw line is a blank.
inline bool isLineContent(unsigned char c) { return isVisibleByte(c); }

struct TextLines {
  TextCursor cursor;
  int lineNumber = 0;  // of the current line, from 1
  const char* rawBegin = nullptr;  // the current line in place, trimmed
  const char* rawEnd = nullptr;
  char line[kLineSize] = {};
  int length = 0;  // of the normalised current line

  void start(const std::uint8_t* text, std::size_t size);
  bool atEnd() const { return cursor.atEnd(); }
  // Makes the next line current: 0, or -1 for an empty line (and at the end). A line longer
  // than 1023 bytes returns -2 and leaves the line empty.
  int next();
  // The same without normalising: only rawBegin and rawEnd are set (line is left empty).
  int nextRaw();
  // Fills line from the raw current line.
  void normalise();
};

// Inline: every line of a list goes through here.
inline int TextLines::nextRaw() {
  line[0] = '\0';
  length = 0;
  rawBegin = rawEnd = nullptr;
  TextSpan span;
  if (!cursor.nextLine(span)) return -1;
  ++lineNumber;
  if (span.rawLength > kTextLineSize - 1) return -2;
  if (span.begin == span.end) return -1;
  rawBegin = span.begin;
  rawEnd = span.end;
  return 0;
}

// True when `line` starts with `token` (lower case), ignoring the case of A to Z.
bool startsWithToken(const char* line, const char* token);
