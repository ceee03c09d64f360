#pragma once
// The line reader of the .ase text, over the whole file in memory. Each line is normalised:
// the content runs from the first to the last byte above 32 (bytes 128 to 255 count as below
// 32), every other byte below 32 becomes a blank and runs of blanks collapse into one, so
// "    *MESH_VERTEX    0\t-1.5" reads as "*MESH_VERTEX 0 -1.5". Lines end at a line feed; a
// carriage return before it is trimmed away like any control byte.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kLineSize = 1024;  // a line holds at most 1023 bytes

// The file's bytes as 8-bit text, in place: UTF-16 (with its byte order mark) is turned into
// UTF-8, a UTF-8 byte order mark is dropped, anything else is taken as it is.
void decodeSceneText(std::string& text);

// Bytes 128 to 255 count as control bytes, as in the exporters' 8-bit code pages: the blanks
// of a raw line are every byte that is not above 32 and below 128.
inline bool isLineContent(unsigned char c) { return c > 32 && c < 128; }

struct TextLines {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;  // the start of the next line
  int lineNumber = 0;        // of the current line, from 1
  const char* rawBegin = nullptr;  // the current line as it stands, trimmed
  const char* rawEnd = nullptr;
  char line[kLineSize] = {};
  int length = 0;            // of the normalised current line

  void start(const std::string& text);
  bool atEnd() const { return position >= size; }
  // Makes the next line current: 0, or -1 for an empty line (and at the end). A line longer
  // than 1023 bytes returns -2 and leaves the line empty.
  int next();
  // The same without normalising: only rawBegin and rawEnd are set (line is left empty).
  int nextRaw();
  // Fills line from the raw current line.
  void normalise();
};

// True when `line` starts with `token` (lower case), ignoring the case of A to Z.
bool startsWithToken(const char* line, const char* token);
