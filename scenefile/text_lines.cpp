#include "scenefile/text_lines.h"

#include <cstring>

namespace {

void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string fromUtf16(const std::uint8_t* bytes, std::size_t size, bool bigEndian) {
  std::string out;
  out.reserve(size / 2);
  auto unit = [&](std::size_t i) -> std::uint32_t {
    return bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i] | bytes[i + 1] << 8);
  };
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    std::uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < size) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace

void decodeSceneText(std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) text = fromUtf16(bytes, size, false);
  else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) text = fromUtf16(bytes, size, true);
  else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) text.erase(0, 3);
}

void TextLines::start(const std::string& text) {
  data = text.data();
  size = text.size();
  position = 0;
  lineNumber = 0;
  line[0] = '\0';
  length = 0;
}

int TextLines::nextRaw() {
  line[0] = '\0';
  length = 0;
  rawBegin = rawEnd = nullptr;
  if (atEnd()) return -1;
  ++lineNumber;
  const char* begin = data + position;
  const void* feed = std::memchr(begin, '\n', size - position);
  const char* end = feed ? static_cast<const char*>(feed) : data + size;
  position = static_cast<std::size_t>(end - data) + (feed ? 1 : 0);
  if (end - begin > kLineSize - 1) return -2;
  while (begin < end && !isLineContent(static_cast<unsigned char>(*begin))) ++begin;
  while (end > begin && !isLineContent(static_cast<unsigned char>(end[-1]))) --end;
  if (begin == end) return -1;
  rawBegin = begin;
  rawEnd = end;
  return 0;
}

void TextLines::normalise() {
  char* out = line;
  bool blank = false;
  for (const char* p = rawBegin; p < rawEnd; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (isLineContent(c)) {
      if (blank) *out++ = ' ';
      blank = false;
      *out++ = static_cast<char>(c);
    } else {
      blank = true;
    }
  }
  *out = '\0';
  length = static_cast<int>(out - line);
}

int TextLines::next() {
  const int result = nextRaw();
  if (result == 0) normalise();
  return result;
}

bool startsWithToken(const char* line, const char* token) {
  for (; *token; ++line, ++token) {
    unsigned char c = static_cast<unsigned char>(*line);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(*token)) return false;
  }
  return true;
}
