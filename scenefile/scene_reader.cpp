/*
 * Turns one line of exported text, or one command of the binary twin, into a handler call, and
 * gives the handlers the same accessors for its values in either form. All of it works on the
 * shared state from sceneFile(): readLine makes a line or command current, dispatchLine picks the
 * handler, and getInt, getVector, getQuoted and the like read from whatever is current. Handlers
 * call parseBlock, which dispatches the lines inside and so nests through the handlers. While a
 * text is being converted, the writeLine and writeRaw calls append the matching commands to the
 * twin in the order they are made.
 */
#include "scenefile/scene_reader.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/report.h"
#include "scenefile/ase_tokens.h"
#include "scenefile/loader_state.h"
#include "scenefile/value_scan.h"

bool textMode() { return sceneFile().mode == SceneMode::text; }
bool passTwo() { return sceneFile().pass == 2; }

void sceneFail(const char* format, ...) {
  // The place named is that of the current line or command, so a handler has to report before it
  // reads further. Messages longer than the buffer are cut.
  const SceneFileState& s = sceneFile();
  char text[kReportTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (s.mode == SceneMode::text)
    demoError("%s (%s line %d)", text, s.fileName.c_str(), s.lines.lineNumber);
  demoError("%s (%s offset 0x%zX)", text, s.fileName.c_str(), s.reader.commandStart);
}

// ---- Lines and commands --------------------------------------------------------------------

int readLine() {
  SceneFileState& s = sceneFile();
  if (s.mode == SceneMode::binary) {
    if (s.reader.atEnd()) return -1;
    s.reader.readCommand();
    // 0xFE counts as the end and not as a block closer: inside a block, parseBlock goes round
    // again and reports the unclosed block once the bytes are used up.
    return s.reader.registers.code == cmd::endOfStream ? -1 : 0;
  }
  const int result = s.lines.next();
  if (result == -2) sceneFail("line longer than %d characters", kLineSize - 1);
  return result;
}

bool atEndOfInput() {
  const SceneFileState& s = sceneFile();
  return s.mode == SceneMode::text ? s.lines.atEnd() : s.reader.atEnd();
}

namespace {

// The current line after its token and the blank that follows it.
const char* afterToken() {
  // A line without a blank gives the empty string at its end, so a token with no values fails in
  // the scan, while getRest returns an empty text.
  const char* p = sceneFile().lines.line;
  while (*p && *p != ' ') ++p;
  return *p == ' ' ? p + 1 : p;
}

}  // namespace

// Out of the float range, scanf gives infinity or 0 (with the sign): through a double, and
// past the double range by the sign of the exponent.
const char* scanFloatSlowly(const char* p, const char* end, float& value) {
  // from_chars leaves value untouched when the number is out of range but still sets next behind
  // it, so scanning can go on after the number.
  auto [next, error] = std::from_chars(p, end, value);
  if (error != std::errc::result_out_of_range) return error == std::errc() ? next : nullptr;
  double wide = 0.0;
  if (std::from_chars(p, end, wide).ec == std::errc()) {
    value = static_cast<float>(wide);
  } else {
    // Reached only when the double overflows or underflows too: 1e-400 becomes 0, 1e400 infinity,
    // and -1e400 minus infinity.
    const char* e = p;
    while (e < next && *e != 'e' && *e != 'E') ++e;
    const bool tiny = e + 1 < next && e[1] == '-';
    value = tiny ? 0.0f : std::numeric_limits<float>::infinity();
    if (*p == '-') value = -value;
  }
  return next;
}

// Pattern rules: %d takes an integer, % with another letter a float, a blank skips any run of
// blanks or none, and other characters must match after optional blanks. Text behind the last
// value is ignored. On failure the values scanned so far have already been stored.
bool scanValues(const char* p, const char* end, const char* pattern, std::int32_t* ints,
                float* floats) {
  for (const char* f = pattern; *f; ++f) {
    if (*f == '%') {
      ++f;
      p = *f == 'd' ? scanInt(p, end, *ints++) : scanFloat(p, end, *floats++);
      if (!p) return false;
    } else if (*f == ' ') {
      p = skipBlanks(p, end);
    } else {
      p = skipBlanks(p, end);
      if (p == end || *p != *f) return false;
      ++p;
    }
  }
  return true;
}

void badValues() {
  SceneFileState& s = sceneFile();
  // List entries are scanned from the raw bytes, which can leave the normalised line empty; it is
  // built here so that the message has something to quote.
  if (!s.lines.line[0] && s.lines.rawBegin) s.lines.normalise();
  sceneFail("missing or bad values in \"%.80s\"", s.lines.line);
}

// ints or floats may be null when the pattern has no conversion of that sort.
void scanLine(const char* pattern, std::int32_t* ints, float* floats) {
  const TextLines& lines = sceneFile().lines;
  if (!scanValues(afterToken(), lines.line + lines.length, pattern, ints, floats)) badValues();
}

std::int32_t getInt() {
  SceneFileState& s = sceneFile();
  // The register is returned without a check of the command's payload, so a handler must ask for
  // the type that its command carries.
  if (s.mode == SceneMode::binary) return s.reader.registers.integer;
  std::int32_t value = 0;
  scanLine("%d", &value, nullptr);
  return value;
}

float getFloat() {
  SceneFileState& s = sceneFile();
  if (s.mode == SceneMode::binary) return s.reader.registers.real;
  float value = 0.0f;
  scanLine("%f", nullptr, &value);
  return value;
}

void getVector(float* v) {
  SceneFileState& s = sceneFile();
  if (s.mode == SceneMode::binary) {
    std::memcpy(v, s.reader.registers.vector, 3 * sizeof(float));
    return;
  }
  scanLine("%f %f %f", nullptr, v);
}

const char* getQuoted() {
  SceneFileState& s = sceneFile();
  if (s.mode == SceneMode::binary) return s.reader.registers.string;
  // The closing quote is overwritten in the line itself, so a second call on the same line finds
  // no closing quote and fails. The result points into the current line or register and must be
  // used or copied before the next read.
  char* first = std::strchr(s.lines.line, '"');
  char* second = first ? std::strchr(first + 1, '"') : nullptr;
  if (!second) sceneFail("quoted text missing in \"%.80s\"", s.lines.line);
  *second = '\0';
  // 254 characters pass and 255 fail, the limit of CommandWriter::putString, so a text that loads
  // can also be stored in the twin.
  if (second - first - 1 > kStreamStringSize - 2)
    sceneFail("text longer than %d characters", kStreamStringSize - 2);
  return first + 1;
}

const char* getRest() {
  SceneFileState& s = sceneFile();
  if (s.mode == SceneMode::binary) return s.reader.registers.string;
  return afterToken();
}

// ---- Dispatch and blocks -------------------------------------------------------------------

void dispatchLine() {
  SceneFileState& s = sceneFile();
  if (readLine() != 0) return;
  if (s.mode == SceneMode::binary) {
    const std::uint8_t code = s.reader.registers.code;
    // Many tokens may share this code, so it cannot be traced back to one handler.
    if (code == cmd::textOnly) return;
    if (const AseToken* entry = s.codeEntries[code]) entry->handler();
    return;
  }
  if (const AseToken* entry = findLineToken(s.lines.line)) entry->handler();
}

namespace {

// Looks at what is current after the dispatch, which may be a line that a handler read further
// down and not the one dispatched.
bool closesBlock() {
  const SceneFileState& s = sceneFile();
  if (s.mode == SceneMode::binary) return s.reader.registers.code == cmd::endOfBlock;
  return s.lines.line[0] == '}';
}

[[noreturn]] void unclosedBlock(int openedAt) {
  const SceneFileState& s = sceneFile();
  if (s.mode == SceneMode::text)
    demoError("block opened at line %d has no closing brace (%s line %d)", openedAt,
              s.fileName.c_str(), s.lines.lineNumber);
  demoError("stream ends inside a block (%s offset 0x%zX)", s.fileName.c_str(), s.reader.size);
}

}  // namespace

void parseBlock() {
  SceneFileState& s = sceneFile();
  const int openedAt = s.lines.lineNumber;
  ++s.depth;
  while (true) {
    // Tested before the read, so a closing brace on the very last line still closes the block.
    if (atEndOfInput()) unclosedBlock(openedAt);
    dispatchLine();
    if (closesBlock()) break;
  }
  // The closer is wiped because the enclosing parseBlock tests the same current line next: left in
  // place, one inner brace would end the outer block as well.
  if (s.mode == SceneMode::text) s.lines.line[0] = ' ';
  else s.reader.registers.code = 0;
  --s.depth;
  writeLine(cmd::endOfBlock);
}

// The command code goes out before the block's own lines, as the twin needs it. The kind is reset
// to none, not to its former value, so these blocks must not be nested in each other.
void parseKindBlock(std::uint8_t objectKind, std::uint8_t code) {
  SceneFileState& s = sceneFile();
  s.kind = objectKind;
  writeLine(code);
  parseBlock();
  s.kind = kind::none;
}

// Looks ahead without consuming: the reader is copied and put back, so the caller can parse the
// same lines afterwards. It stops at the first closer, so the block must hold no inner blocks.
// Three keys and a brace take four reads and give 3; in text, lines that readLine reports as
// non-zero count too.
int countBlock() {
  SceneFileState& s = sceneFile();
  const int openedAt = s.lines.lineNumber;
  int count = 0;
  if (s.mode == SceneMode::binary) {
    const CommandReader saved = s.reader;
    do {
      if (s.reader.atEnd()) unclosedBlock(openedAt);
      readLine();
      ++count;
    } while (s.reader.registers.code != cmd::endOfBlock);
    s.reader = saved;
    return count - 1;
  }
  const TextLines saved = s.lines;
  do {
    if (s.lines.atEnd()) unclosedBlock(openedAt);
    readLine();
    ++count;
  } while (s.lines.line[0] != '}');
  s.lines = saved;
  return count - 1;
}

// For text only. The opening line has already been read, hence the start at 1; an inner line
// ending in { raises the count to 2, and two braces are then needed to leave. Nothing is written,
// so the twin gets no trace of the block.
void skipBlock() {
  SceneFileState& s = sceneFile();
  const int openedAt = s.lines.lineNumber;
  int open = 1;
  while (open > 0) {
    if (s.lines.atEnd()) unclosedBlock(openedAt);
    if (readLine() != 0) continue;
    if (s.lines.line[0] == '}') --open;
    else if (s.lines.line[s.lines.length - 1] == '{') ++open;
  }
  // Keeps the enclosing parseBlock from taking this brace as its own.
  s.lines.line[0] = ' ';
}

namespace {

// memcpy because the text may start at any alignment.
bool sameEightBytes(const char* a, const char* b) {
  std::uint64_t x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return x == y;
}

// The raw line starts with the token (lower case, no blank, 8 to 16 bytes; `upper` in capitals,
// as exporters write it) and more follows after a blank.
bool startsWithEntry(const char* p, const char* end, const char* token, const char* upper,
                     std::size_t n) {
  // The length test comes first: it keeps p[n] and the eight-byte loads inside the line. The byte
  // after the token rules out longer tokens that begin the same way.
  if (static_cast<std::size_t>(end - p) <= n || isLineContent(static_cast<unsigned char>(p[n])))
    return false;
  // Capitals first, as the first and the last eight bytes (memcmp of a short run costs a call).
  if (sameEightBytes(p, upper) && sameEightBytes(p + n - 8, upper + n - 8)) return true;
  // Slow path for tokens in small or mixed letters. The two loads above cover every byte for 8 to
  // 16: with 12 they take bytes 0 to 7 and 4 to 11.
  for (std::size_t i = 0; i < n; ++i) {
    char c = p[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != token[i]) return false;
  }
  return true;
}

}  // namespace

// Text only, and quicker than parseBlock because entry lines are matched and scanned raw, without
// normalising or a table search. Entries are counted even when list.parse is off and their values
// are not read. Unknown lines are passed over.
int readListBlock(const char* entryToken, EntryReader entry) {
  SceneFileState& s = sceneFile();
  TextLines& lines = s.lines;
  const int openedAt = lines.lineNumber;
  const std::size_t n = std::strlen(entryToken);
  char upper[16];
  if (n < 8 || n > sizeof upper) demoError("list entry token %s is not 8 to 16 bytes", entryToken);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = entryToken[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  int entries = 0;
  ++s.depth;
  while (true) {
    if (lines.atEnd()) unclosedBlock(openedAt);
    const int result = lines.nextRaw();
    if (result == -2) sceneFail("line longer than %d characters", kLineSize - 1);
    if (result != 0) continue;
    if (*lines.rawBegin == '}') break;
    if (startsWithEntry(lines.rawBegin, lines.rawEnd, entryToken, upper, n)) {
      if (s.list.parse) entry(s.list, lines.rawBegin + n, lines.rawEnd);
      ++entries;
      continue;
    }
    lines.normalise();
    // Another token's command would land inside the twin's bare list, which holds nothing but
    // the entries: the twin would not read back. Refused in the text as well.
    if (const AseToken* token = findLineToken(lines.line)) {
      // Table tokens end with a blank, which the message leaves out.
      const int length = static_cast<int>(std::strcspn(token->token, " "));
      sceneFail("%.*s inside the list of %s entries", length, token->token, entryToken);
    }
    if (lines.line[0] == '}') break;
  }
  // As in parseBlock, the brace must not stay current for the enclosing block.
  lines.line[0] = '\0';
  --s.depth;
  writeLine(cmd::endOfBlock);
  return entries;
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

// Null unless converting, so handlers can call the write functions unconditionally, in both passes
// and modes.
CommandWriter* output() {
  SceneFileState& s = sceneFile();
  return s.converting ? &s.writer : nullptr;
}

// The code must carry the payload that the caller hands over.
void begin(CommandWriter& w, std::uint8_t code, Payload payload) {
  // A payload of another size would shift everything behind it when the twin is read. List
  // commands pass as none, since only their bare code is written here and the entries follow
  // through writeRaw. textOnly is refused, having nothing to store.
  const Payload expected = code == cmd::textOnly ? Payload::invalid : commandInfo(code).payload;
  if (expected != payload && !(payload == Payload::none && expected == Payload::list))
    demoError("unknown command 0x%X for writeLine", code);
  w.put8(code);
}

}  // namespace

void writeLine(std::uint8_t code) {
  if (CommandWriter* w = output()) begin(*w, code, Payload::none);
}

void writeLine(std::uint8_t code, std::int32_t value) {
  if (CommandWriter* w = output()) {
    begin(*w, code, Payload::i32);
    w->put32(value);
  }
}

void writeLine(std::uint8_t code, float value) {
  if (CommandWriter* w = output()) {
    begin(*w, code, Payload::f32);
    w->putFloat(value);
  }
}

void writeLine(std::uint8_t code, const float* values) {
  if (CommandWriter* w = output()) {
    begin(*w, code, Payload::f32x3);
    for (int i = 0; i < 3; ++i) w->putFloat(values[i]);
  }
}

void writeLine(std::uint8_t code, const char* text) {
  if (CommandWriter* w = output()) {
    begin(*w, code, Payload::str);
    w->putString(text);
  }
}

void writeLine(std::uint8_t code, const float* rows, const float* position) {
  if (CommandWriter* w = output()) {
    begin(*w, code, Payload::row0);
    for (int i = 0; i < 9; ++i) w->putFloat(rows[i]);
    for (int i = 0; i < 3; ++i) w->putFloat(position[i]);
  }
}

// The table decides how many floats follow, so values must hold four for a time, axis and angle
// key and three otherwise; begin is not used because two payloads are allowed.
void writeLine(std::uint8_t code, std::int32_t time, const float* values) {
  if (CommandWriter* w = output()) {
    const Payload payload = commandInfo(code).payload;
    if (payload != Payload::i32f32x3 && payload != Payload::i32f32x4)
      demoError("unknown command 0x%X for writeLine", code);
    w->put8(code);
    w->put32(time);
    for (int i = 0; i < (payload == Payload::i32f32x4 ? 4 : 3); ++i) w->putFloat(values[i]);
  }
}

// Bare list values carry no code and are not checked: the caller must write each entry's values in
// the order and number that the list command's layout expects.
void writeRaw(std::int32_t value) {
  if (CommandWriter* w = output()) w->put32(value);
}

void writeRaw(float value) {
  if (CommandWriter* w = output()) w->putFloat(value);
}
