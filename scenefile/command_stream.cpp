/*
 * Encodes and decodes the binary command stream and checks a whole one for soundness. One table,
 * indexed by the command byte, tells what payload follows a code, and both the reader and the
 * structural walk decode by it. The writer does not consult the table: it appends raw values, and
 * its caller must put them in the order the table implies. The walk covers the stream without the
 * reader, returns a message where the reader would stop the program, and can print a listing on
 * the way. The two decoders must agree on the size of each payload.
 */
#include "scenefile/command_stream.h"

#include <array>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/report.h"

namespace {

// The fields are filled by position in kRows, so their order here and in the rows must change
// together.
struct CommandRow {
  std::uint8_t code;
  Payload payload;
  bool block;
  const char* token;
  int entryBytes;
};

// The order of the rows does not matter, since buildTable files each under its code. The last
// number is nonzero just for the four lists: 12 is three 4-byte values per entry, 8 is two.
constexpr CommandRow kRows[] = {
    {cmd::scene, Payload::none, true, "*SCENE", 0},
    {cmd::sceneFrameSpeed, Payload::i32, false, "*SCENE_FRAMESPEED", 0},
    {cmd::sceneLastFrame, Payload::i32, false, "*SCENE_LASTFRAME", 0},
    {cmd::sceneTicksPerFrame, Payload::i32, false, "*SCENE_TICKSPERFRAME", 0},
    {cmd::comment, Payload::str, false, "*COMMENT", 0},
    {cmd::materialList, Payload::none, true, "*MATERIAL_LIST", 0},
    {cmd::material, Payload::none, true, "*MATERIAL", 0},
    {cmd::materialDiffuse, Payload::f32x3, false, "*MATERIAL_DIFFUSE", 0},
    {cmd::materialShine, Payload::f32, false, "*MATERIAL_SHINE", 0},
    {cmd::materialTransparency, Payload::f32, false, "*MATERIAL_TRANSPARENCY", 0},
    {cmd::mapDiffuse, Payload::none, true, "*MAP_DIFFUSE", 0},
    {cmd::bitmap, Payload::str, false, "*BITMAP", 0},
    {cmd::materialShineStrength, Payload::f32, false, "*MATERIAL_SHINESTRENGTH", 0},
    {cmd::materialAmbient, Payload::f32x3, false, "*MATERIAL_AMBIENT", 0},
    {cmd::materialSpecular, Payload::f32x3, false, "*MATERIAL_SPECULAR", 0},
    {cmd::mapType, Payload::i32, false, "*MAP_TYPE", 0},
    {cmd::materialTwoSided, Payload::none, false, "*MATERIAL_TWOSIDED", 0},
    {cmd::nodeName, Payload::str, false, "*NODE_NAME", 0},
    {cmd::nodeParent, Payload::str, false, "*NODE_PARENT", 0},
    {cmd::nodeTm, Payload::none, true, "*NODE_TM", 0},
    {cmd::tmRow0, Payload::row0, false, "*TM_ROW0", 0},
    {cmd::tmPos, Payload::f32x3, false, "*TM_POS", 0},
    {cmd::tmScale, Payload::f32x3, false, "*TM_SCALE", 0},
    {cmd::helperObject, Payload::none, true, "*HELPEROBJECT", 0},
    {cmd::helperClass, Payload::str, false, "*HELPER_CLASS", 0},
    {cmd::geomObject, Payload::none, true, "*GEOMOBJECT", 0},
    {cmd::mesh, Payload::none, true, "*MESH", 0},
    {cmd::meshNumVertex, Payload::i32, false, "*MESH_NUMVERTEX", 0},
    {cmd::meshNumFaces, Payload::i32, false, "*MESH_NUMFACES", 0},
    {cmd::meshVertexList, Payload::list, false, "*MESH_VERTEX_LIST", 12},
    {cmd::meshVertex, Payload::i32f32x3, false, "*MESH_VERTEX", 0},
    {cmd::meshFaceList, Payload::list, false, "*MESH_FACE_LIST", 12},
    {cmd::meshFace, Payload::i32x4, false, "*MESH_FACE", 0},
    {cmd::meshNumTVertex, Payload::i32, false, "*MESH_NUMTVERTEX", 0},
    {cmd::meshTVertList, Payload::list, false, "*MESH_TVERTLIST", 8},
    {cmd::meshTVert, Payload::i32f32x2, false, "*MESH_TVERT", 0},
    {cmd::meshTFaceList, Payload::list, false, "*MESH_TFACELIST", 12},
    {cmd::meshTFace, Payload::i32x4, false, "*MESH_TFACE", 0},
    {cmd::materialRef, Payload::i32, false, "*MATERIAL_REF", 0},
    {cmd::cameraObject, Payload::none, true, "*CAMERAOBJECT", 0},
    {cmd::cameraSettings, Payload::none, true, "*CAMERA_SETTINGS", 0},
    {cmd::cameraFar, Payload::f32, false, "*CAMERA_FAR", 0},
    {cmd::cameraFov, Payload::f32, false, "*CAMERA_FOV", 0},
    {cmd::lightObject, Payload::none, true, "*LIGHTOBJECT", 0},
    {cmd::lightType, Payload::i32, false, "*LIGHT_TYPE", 0},
    {cmd::lightUseLight, Payload::i32, false, "*LIGHT_USELIGHT", 0},
    {cmd::lightSettings, Payload::none, true, "*LIGHT_SETTINGS", 0},
    {cmd::lightColor, Payload::f32x3, false, "*LIGHT_COLOR", 0},
    {cmd::lightIntens, Payload::f32, false, "*LIGHT_INTENS", 0},
    {cmd::lightFalloff, Payload::f32, false, "*LIGHT_FALLOFF", 0},
    {cmd::tmAnimation, Payload::none, true, "*TM_ANIMATION", 0},
    {cmd::controlRotTcb, Payload::none, true, "*CONTROL_ROT_TCB", 0},
    {cmd::controlTcbRotKey, Payload::i32f32x4, false, "*CONTROL_TCB_ROT_KEY", 0},
    {cmd::controlRotTrack, Payload::none, true, "*CONTROL_ROT_TRACK", 0},
    {cmd::controlRotSample, Payload::i32f32x4, false, "*CONTROL_ROT_SAMPLE", 0},
    {cmd::controlPosBezier, Payload::none, true, "*CONTROL_POS_BEZIER", 0},
    {cmd::controlBezierPosKey, Payload::i32f32x3, false, "*CONTROL_BEZIER_POS_KEY", 0},
    {cmd::controlPosTrack, Payload::none, true, "*CONTROL_POS_TRACK", 0},
    {cmd::controlPosSample, Payload::i32f32x3, false, "*CONTROL_POS_SAMPLE", 0},
    {cmd::controlScaleBezier, Payload::none, true, "*CONTROL_SCALE_BEZIER", 0},
    {cmd::controlBezierScaleKey, Payload::i32f32x3, false, "*CONTROL_BEZIER_SCALE_KEY", 0},
    {cmd::controlScaleTrack, Payload::none, true, "*CONTROL_SCALE_TRACK", 0},
    {cmd::controlScaleSample, Payload::i32f32x3, false, "*CONTROL_SCALE_SAMPLE", 0},
    {cmd::textOnly, Payload::none, false, "(text only)", 0},
    {cmd::endOfStream, Payload::none, false, "(end of stream)", 0},
    {cmd::endOfBlock, Payload::none, false, "}", 0},
};

// Entries without a row keep the default Payload::invalid, which is how a code such as 0x05 is
// recognised as unknown. Of two rows with the same code the later would win silently.
std::array<CommandInfo, 256> buildTable() {
  std::array<CommandInfo, 256> table{};
  for (const CommandRow& row : kRows)
    table[row.code] = CommandInfo{row.payload, row.block, row.token, row.entryBytes};
  return table;
}

// Filled during static initialisation: a static initialiser in another source file could still
// find it zeroed, with every code invalid.
const std::array<CommandInfo, 256> kTable = buildTable();

}  // namespace

// A byte cannot exceed the 256 entries, so no range check is needed. An unknown code gives an
// entry with Payload::invalid rather than an error.
const CommandInfo& commandInfo(std::uint8_t code) { return kTable[code]; }

// ---- Writer --------------------------------------------------------------------------------

void CommandWriter::put32(std::int32_t value) {
  // Shifting the unsigned form puts the low byte first on any host: 0x12345678 becomes 78 56 34
  // 12, the order streamInt32 expects.
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void CommandWriter::putFloat(float value) {
  std::uint32_t bits;
  // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is stored as
  // 00 00 80 3F.
  std::memcpy(&bits, &value, sizeof bits);
  put32(static_cast<std::int32_t>(bits));
}

void CommandWriter::putString(const char* text) {
  std::size_t n = std::strlen(text);
  // A text of 300 characters is cut to its first 255; with the NUL that makes 256 bytes, the
  // longest text readString and the structural check accept.
  if (n > kStreamStringSize - 1) n = kStreamStringSize - 1;
  bytes.insert(bytes.end(), text, text + n);
  bytes.push_back(0);
}

// ---- Reader --------------------------------------------------------------------------------

void CommandReader::need(std::size_t count) {
  // Comparing with the bytes left avoids the overflow that position + count could have. It relies
  // on position not exceeding size, which the raw reads keep by calling need before they advance.
  if (count > size - position)
    demoError("stream cut short at 0x%zX in %s", position, fileName);
}

std::uint8_t CommandReader::raw8() {
  need(1);
  return data[position++];
}

std::int32_t CommandReader::raw32() {
  // streamInt32 does no bounds check of its own, so this has to come first.
  need(4);
  const std::int32_t value = streamInt32(data + position);
  position += 4;
  return value;
}

float CommandReader::rawFloat() { return std::bit_cast<float>(raw32()); }

void CommandReader::readString() {
  const std::size_t start = position;
  std::size_t n = 0;
  while (true) {
    // Checked for each byte, because the length of a text is known only once its NUL turns up.
    need(1);
    const char c = static_cast<char>(data[position++]);
    if (c == '\0') break;
    // Tested after the NUL, so exactly 255 characters followed by a NUL pass, while a 256th
    // character is fatal. This also leaves room for the terminator at index 255.
    if (n == kStreamStringSize - 1)
      demoError("text longer than %d bytes at 0x%zX in %s", kStreamStringSize - 1, start,
                fileName);
    registers.string[n++] = c;
  }
  registers.string[n] = '\0';
}

// Overwrites just the registers that the payload uses; the others keep values from earlier
// commands. After an f32x3, for example, vector[3] is still whatever was there before, so a caller
// should look only at the registers belonging to the code.
void CommandReader::readCommand() {
  const std::size_t at = commandStart = position;
  CommandRegisters& r = registers;
  r.code = raw8();
  switch (kTable[r.code].payload) {
    // There is no break here: the case relies on demoError not returning.
    case Payload::invalid:
      demoError("unknown command 0x%X read at 0x%lX in %s", r.code, static_cast<unsigned long>(at),
                fileName);
    case Payload::none:
    // Stops right at the first bare entry. The caller must consume the entries and their closing
    // 0xFF with the raw reads before the next readCommand, or entry bytes would be taken for
    // command codes.
    case Payload::list:
      break;
    case Payload::i32:
      r.integer = raw32();
      break;
    case Payload::f32:
      r.real = rawFloat();
      break;
    case Payload::f32x3:
      for (int i = 0; i < 3; ++i) r.vector[i] = rawFloat();
      break;
    case Payload::str:
      readString();
      break;
    case Payload::row0:
      // Nine floats for the rows, then three for the position: 12 x 4 = 48 bytes, the figure
      // payloadBytes gives.
      for (float& value : r.matrix) value = rawFloat();
      for (int i = 0; i < 3; ++i) r.vector[i] = rawFloat();
      break;
    case Payload::i32f32x2:
      r.integer = raw32();
      for (int i = 0; i < 2; ++i) r.vector[i] = rawFloat();
      break;
    case Payload::i32f32x3:
      r.integer = raw32();
      for (int i = 0; i < 3; ++i) r.vector[i] = rawFloat();
      break;
    case Payload::i32f32x4:
      r.integer = raw32();
      for (float& value : r.vector) value = rawFloat();
      break;
    case Payload::i32x4:
      r.integer = raw32();
      for (std::int32_t& value : r.indices) value = raw32();
      break;
  }
}

// ---- Structural check and dump --------------------------------------------------------------

namespace {

// Sizes of the fixed payloads, the leading integer included: i32f32x4 is 4 + 4 x 4 = 20. Texts and
// lists yield 0 because their length depends on the data; run and readList measure them.
int payloadBytes(Payload payload) {
  switch (payload) {
    case Payload::i32:
    case Payload::f32:
      return 4;
    case Payload::f32x3:
      return 12;
    case Payload::row0:
      return 48;
    case Payload::i32f32x2:
      return 12;
    case Payload::i32f32x3:
      return 16;
    case Payload::i32f32x4:
    case Payload::i32x4:
      return 20;
    default:
      return 0;
  }
}

// The single entries of the lists are decodable but never written: a stream that holds one
// was not made by the converter.
const char* singleEntryMessage(std::uint8_t code) {
  switch (code) {
    case cmd::meshVertex:
      return "MESH_VERTEX not allowed in KV3 files!";
    case cmd::meshFace:
      return "MESH_FACE not allowed in KV3 files!";
    case cmd::meshTVert:
      return "MESH_TVERT not allowed in KV3 files!";
    case cmd::meshTFace:
      return "MESH_TFACE not allowed in KV3 files!";
    default:
      // Tells run that the code may appear in a stream.
      return nullptr;
  }
}

// One pass over a stream it does not own. checkCommandStream fills the first five members by
// position, so their order matters. Throughout the walk position stays at or below size, which
// keeps the subtractions size - position from wrapping.
struct StreamWalk {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position = 0;
  std::string* dump;
  std::string& failure;
  int depth = 0;
  // The counts that size the lists, as the reader keeps them.
  std::int64_t vertices = 0, faces = 0, textureVertices = 0;

  // Always returns false, so that a caller can record the message and leave in one statement.
  bool fail(const char* what, std::size_t at) {
    char text[160];
    std::snprintf(text, sizeof text, "%s at 0x%zX", what, at);
    failure = text;
    return false;
  }

  void print(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (!dump) return;
    // Longer output is cut off, not overrun. The longest text the walk lets through, 255
    // characters with its blank and quotes, still fits.
    char text[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    *dump += text;
  }

  // Neither this nor intAt checks bounds; the callers first make sure that the bytes are there.
  float floatAt(std::size_t at) const { return streamFloat(data + at); }
  std::int32_t intAt(std::size_t at) const { return streamInt32(data + at); }

  void printValues(Payload payload, std::size_t at) {
    if (!dump) return;
    switch (payload) {
      case Payload::i32:
        print(" %d", intAt(at));
        break;
      case Payload::str:
        // Prints up to the NUL, so run must have found one before it calls this.
        print(" \"%s\"", reinterpret_cast<const char*>(data + at));
        break;
      case Payload::i32x4:
        for (int i = 0; i < 4; ++i) print(" %d", intAt(at + 4 * i));
        break;
      // Handles the float payloads, with or without a leading integer. For i32f32x2 the integer is
      // at offset 0 and the floats at 4 and 8. With none or list the size is 0 and nothing is
      // printed.
      default: {
        const bool leadingInt = payload == Payload::i32f32x2 || payload == Payload::i32f32x3 ||
                                payload == Payload::i32f32x4;
        if (leadingInt) print(" %d", intAt(at));
        for (int i = leadingInt ? 4 : 0; i < payloadBytes(payload); i += 4)
          print(" %g", static_cast<double>(floatAt(at + i)));
      }
    }
  }

  void noteCount(std::uint8_t code, std::int32_t value) {
    // The vertex count also serves as the texture vertex count until a positive one follows. With
    // 8 vertices, a texture count of 0 leaves 8 and one of 12 gives 12; a later vertex count
    // overwrites both again.
    if (code == cmd::meshNumVertex) vertices = textureVertices = value;
    if (code == cmd::meshNumFaces) faces = value;
    if (code == cmd::meshNumTVertex && value > 0) textureVertices = value;
  }

  std::int64_t listLength(std::uint8_t code) const {
    if (code == cmd::meshVertexList) return vertices;
    if (code == cmd::meshTVertList) return textureVertices;
    // The face list and the texture face list both have one entry per face.
    return faces;
  }

  bool readList(std::uint8_t code, std::size_t at) {
    const CommandInfo& info = kTable[code];
    const std::int64_t n = listLength(code);
    // Must precede the cast below, which would turn a negative count into a huge unsigned one.
    if (n < 0) return fail("list with a negative count", at);
    // Computed in 64 bits, where the largest 32-bit count times 12 cannot overflow.
    const std::uint64_t bytes = static_cast<std::uint64_t>(n) * info.entryBytes;
    // The extra byte is the closing 0xFF: 8 vertices take 96 bytes and need 97 left. That keeps
    // the read of data[position] after the entries in range.
    if (bytes + 1 > size - position) return fail("list cut short", at);
    // Entries are visited just for the dump; without one the list is skipped in a single step.
    for (std::int64_t i = 0; i < n && dump; ++i) {
      print("%*s  %" PRId64 ":", 2 * depth, "", i);
      const bool floats = code == cmd::meshVertexList || code == cmd::meshTVertList;
      for (int k = 0; k < info.entryBytes; k += 4) {
        const std::size_t p = position + static_cast<std::size_t>(i) * info.entryBytes + k;
        if (floats) print(" %g", static_cast<double>(floatAt(p)));
        else print(" %d", intAt(p));
      }
      print("\n");
    }
    position += static_cast<std::size_t>(bytes);
    if (data[position] != cmd::endOfBlock) return fail("list not closed by 0xFF", position);
    ++position;
    return true;
  }

  bool run() {
    while (true) {
      const std::size_t at = position;
      if (position >= size)
        return fail(depth > 0 ? "stream ends inside a block" : "stream ends without 0xFE", at);
      const std::uint8_t code = data[position++];
      const CommandInfo& info = kTable[code];
      if (info.payload == Payload::invalid) {
        char text[64];
        std::snprintf(text, sizeof text, "unknown command 0x%X read", code);
        return fail(text, at);
      }
      // Comes after the test for unknown codes because these codes do have rows in the table.
      if (const char* message = singleEntryMessage(code)) return fail(message, at);
      // At the top level this ends the walk with success, and bytes after it are not looked at.
      if (code == cmd::endOfStream && depth == 0) {
        print("%06zX FE end\n", at);
        return true;
      }
      if (code == cmd::endOfBlock) {
        if (depth == 0) return fail("end of block outside a block", at);
        // Lowered before printing, so the closing brace lines up with the command that opened the
        // block.
        --depth;
      }
      print("%06zX %*s%02X %s", at, 2 * depth, "", code, info.token);
      if (info.payload == Payload::str) {
        // The search is limited to the bytes left, so a text without a NUL fails here instead of
        // running past the end.
        const void* nul = std::memchr(data + position, 0, size - position);
        if (!nul) return fail("text cut short", at);
        const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) -
                                                     (data + position));
        if (length > kStreamStringSize - 1) return fail("text longer than 255 bytes", at);
        printValues(info.payload, position);
        position += length + 1;
      } else {
        const auto n = static_cast<std::size_t>(payloadBytes(info.payload));
        if (n > size - position) return fail("command cut short", at);
        printValues(info.payload, position);
        // Has to happen before position moves on, while it still points at the value. A list later
        // in the stream takes its length from the counts noted here.
        if (info.payload == Payload::i32) noteCount(code, intAt(position));
        position += n;
      }
      print(info.block ? " {\n" : "\n");
      if (info.block) ++depth;
      // readList consumes the list's own 0xFF. Left to this loop, that byte would close the
      // enclosing block.
      if (info.payload == Payload::list && !readList(code, at)) return false;
    }
  }
};

}  // namespace

bool checkCommandStream(const std::uint8_t* data, std::size_t size, std::string& failure,
                        std::string* dump) {
  // The message is written just on failure. A dump then keeps the lines printed up to the bad
  // command.
  StreamWalk walk{data, size, 0, dump, failure};
  return walk.run();
}
