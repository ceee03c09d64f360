/*
 * Turns the bytes of a scene text into the reader's current line. decodeSceneText prepares the
 * whole file as 8-bit text, start points the cursor at the text it is given, and next or nextRaw
 * then steps through it. nextRaw only marks the trimmed line in place; normalise, run by next or
 * later by the caller, copies it into line.
 */
#include "scenefile/text_lines.h"

#include <cstring>
#include <vector>

namespace {

void appendUtf8(std::vector<std::uint8_t>& out, std::uint32_t c) {
  auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<std::uint8_t>(byte)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | c >> 18);
    put(0x80 | (c >> 12 & 0x3F));
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::vector<std::uint8_t> fromUtf16(const std::uint8_t* bytes, std::size_t size, bool bigEndian) {
  std::vector<std::uint8_t> out;
  out.reserve(size / 2);
  auto unit = [&](std::size_t i) -> std::uint32_t {
    return bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i] | bytes[i + 1] << 8);
  };
  // Starts past the byte order mark; an odd last byte is dropped.
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    std::uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < size) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner is
        // encoded alone, as three bytes.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace

void decodeSceneText(WholeFile& text) {
  const std::uint8_t* bytes = text.data;
  const std::size_t size = text.size;
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    text.take(fromUtf16(bytes, size, false));
  } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    text.take(fromUtf16(bytes, size, true));
  } else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    text.data += 3;
    text.size -= 3;
  }
}

void TextLines::start(const std::uint8_t* text, std::size_t size) {
  cursor = TextCursor{text, size, 0};
  lineNumber = 0;
  line[0] = '\0';
  length = 0;
  rawBegin = rawEnd = nullptr;
}

void TextLines::normalise() {
  // nextRaw refuses lines over 1023 bytes, so n bytes and the terminator fit into line.
  const auto n = static_cast<std::size_t>(rawEnd - rawBegin);
  std::memcpy(line, rawBegin, n);
  line[n] = '\0';
  length = static_cast<int>(normaliseTextLine(line));
}

int TextLines::next() {
  const int result = nextRaw();
  if (result == 0) normalise();
  return result;
}

// A prefix match: the line may go on after the token. A shorter line stops at its terminator,
// which differs from the token's byte there.
bool startsWithToken(const char* line, const char* token) {
  for (; *token; ++line, ++token) {
    unsigned char c = static_cast<unsigned char>(*line);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(*token)) return false;
  }
  return true;
}
