#pragma once
// The reading machinery that the token handlers share, the same for the text and the twin:
// the next line or command, its values, dispatching it to its handler, reading blocks, and
// the writer that records each line as a command while a text file is converted.

#include <cstdint>

struct ListTarget;

// Makes the next line (text) or command (twin) current: 0, or -1 for an empty line, the end
// of the text, or the end command.
int readLine();
bool atEndOfInput();

// Values of the current line or command. Text: the numbers after the token (fatal when one is
// missing); twin: the value registers.
std::int32_t getInt();
float getFloat();
void getVector(float* v);
// The text between the line's first two double quotes (fatal without them); twin: the string.
const char* getQuoted();
// The text after the token; twin: the string.
const char* getRest();

// Scans the current text line after its token by a pattern of `%d` (integer), `%f` (float)
// and literal characters, blanks matching any run of blanks; fatal when it does not match.
// Returns the values in order into ints and floats.
void scanLine(const char* pattern, std::int32_t* ints, float* floats);

// The same over any text: the raw bytes of a line from p to end, where every byte that is not
// line content counts as a blank. False when the text does not match.
bool scanValues(const char* p, const char* end, const char* pattern, std::int32_t* ints,
                float* floats);
// Fatal: the current line lacks values.
[[noreturn]] void badValues();

// Fetches the next line or command and runs its handler.
void dispatchLine();
// Dispatches up to the end of the current block, then writes the end of block.
void parseBlock();
// A block whose lines belong to one kind of object: the kind for its lines, the command, the
// block, then no kind.
void parseKindBlock(std::uint8_t objectKind, std::uint8_t code);
// The number of lines or commands before the end of the current block, consuming nothing.
int countBlock();
// Text lists: reads the block that the current line opens like parseBlock, but its entry lines
// (those that start with `entryToken`, lower case, no blank) go straight from the raw text to
// `entry` with the values after the token, without normalising or a token search; when the
// list's values are not needed (ListTarget::parse), they are only counted. Returns the number
// of entry lines.
using EntryReader = void (*)(ListTarget& list, const char* values, const char* end);
int readListBlock(const char* entryToken, EntryReader entry);
// Text: consumes the block that the current line opens, nested blocks included, running no
// handler and writing nothing.
void skipBlock();

bool textMode();
bool passTwo();

// Fatal, with the file and the line (text) or the offset of the current command (twin).
[[noreturn]] void sceneFail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Writing while converting (no-ops otherwise) -------------------------------------------

void writeLine(std::uint8_t code);
void writeLine(std::uint8_t code, std::int32_t value);
void writeLine(std::uint8_t code, float value);
void writeLine(std::uint8_t code, const float* values);  // f32 x 3
void writeLine(std::uint8_t code, const char* text);
void writeLine(std::uint8_t code, const float* rows, const float* position);  // *TM_ROW0
void writeLine(std::uint8_t code, std::int32_t time, const float* values);  // keys
void writeRaw(std::int32_t value);
void writeRaw(float value);
