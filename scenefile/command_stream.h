#pragma once
// The command stream of the compact twin (.kv3): every recognised line of an .ase file as a
// one-byte command code and its values in binary (i32 and f32 little-endian, strings with a
// NUL, at most 255 bytes). Block commands are followed by their lines and 0xFF; the four list
// commands by bare entries and 0xFF, their length taken from the mesh's count commands. The
// stream ends with 0xFE. On disk it sits inside the compressed stream (assets/zip_stream.h).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cmd {
constexpr std::uint8_t scene = 0x00, sceneFrameSpeed = 0x01, sceneLastFrame = 0x02,
                       sceneTicksPerFrame = 0x03, comment = 0x04;
constexpr std::uint8_t materialList = 0x10, material = 0x11, materialDiffuse = 0x12,
                       materialShine = 0x13, materialTransparency = 0x14, mapDiffuse = 0x15,
                       bitmap = 0x16, materialShineStrength = 0x17, materialAmbient = 0x18,
                       materialSpecular = 0x19, mapType = 0x1A, materialTwoSided = 0x1B;
constexpr std::uint8_t nodeName = 0x20, nodeParent = 0x21, nodeTm = 0x22, tmRow0 = 0x23,
                       tmPos = 0x24, tmScale = 0x25;
constexpr std::uint8_t helperObject = 0x30, helperClass = 0x31;
constexpr std::uint8_t geomObject = 0x40, mesh = 0x41, meshNumVertex = 0x42,
                       meshNumFaces = 0x43, meshVertexList = 0x44, meshVertex = 0x45,
                       meshFaceList = 0x46, meshFace = 0x47, meshNumTVertex = 0x48,
                       meshTVertList = 0x49, meshTVert = 0x4A, meshTFaceList = 0x4B,
                       meshTFace = 0x4C, materialRef = 0x4E;
constexpr std::uint8_t cameraObject = 0x60, cameraSettings = 0x61, cameraFar = 0x62,
                       cameraFov = 0x63;
constexpr std::uint8_t lightObject = 0x70, lightType = 0x71, lightUseLight = 0x72,
                       lightSettings = 0x73, lightColor = 0x74, lightIntens = 0x75,
                       lightFalloff = 0x76;
constexpr std::uint8_t tmAnimation = 0x80, controlRotTcb = 0x81, controlTcbRotKey = 0x82,
                       controlRotTrack = 0x83, controlRotSample = 0x84, controlPosBezier = 0x85,
                       controlBezierPosKey = 0x86, controlPosTrack = 0x87,
                       controlPosSample = 0x88, controlScaleBezier = 0x89,
                       controlBezierScaleKey = 0x8A, controlScaleTrack = 0x8B,
                       controlScaleSample = 0x8C;
constexpr std::uint8_t textOnly = 0xF0;  // tokens with a text handler and nothing to store
constexpr std::uint8_t endOfStream = 0xFE, endOfBlock = 0xFF;
}  // namespace cmd

constexpr int kStreamStringSize = 256;  // a stored text: 255 bytes and the NUL

// What follows a command code.
enum class Payload : std::uint8_t {
  invalid,   // not a command
  none,
  i32,
  f32,
  f32x3,
  str,
  row0,      // f32 x 12: rows 0 to 2 of the node matrix, then the position
  i32f32x2,  // index, u, v
  i32f32x3,  // index or time, three values
  i32f32x4,  // time, axis, angle
  i32x4,     // index, three indices
  list,      // bare entries, then 0xFF
};

struct CommandInfo {
  Payload payload = Payload::invalid;
  bool block = false;         // followed by its lines and 0xFF
  const char* token = "";     // the .ase token, upper case, for readable dumps
  int entryBytes = 0;         // list commands: bytes of one bare entry
};

const CommandInfo& commandInfo(std::uint8_t code);

// A 32-bit value of the stream at p (little-endian).
inline std::int32_t streamInt32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                   static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 |
                                   static_cast<std::uint32_t>(p[3]) << 24);
}
inline float streamFloat(const std::uint8_t* p) {
  return std::bit_cast<float>(streamInt32(p));
}

// Appends commands while a text file is converted. Values are stored as given; the caller has
// already applied the conversions that the command table describes.
struct CommandWriter {
  std::vector<std::uint8_t> bytes;

  void put8(std::uint8_t value) { bytes.push_back(value); }
  void put32(std::int32_t value);
  void putFloat(float value);
  // At most 254 characters are stored; the caller refuses longer texts.
  void putString(const char* text);
};

// The values of the command read last (the value registers).
struct CommandRegisters {
  std::uint8_t code = 0;
  std::int32_t integer = 0;
  float real = 0.0f;
  float vector[4] = {0, 0, 0, 0};
  float matrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::int32_t indices[3] = {0, 0, 0};
  char string[kStreamStringSize] = {};
};

// Reads commands and raw values from a whole stream in memory. Every read is bounded; a read
// past the end, or an unknown code, is fatal with the file name and the offset.
struct CommandReader {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  std::size_t commandStart = 0;  // offset of the command read last
  const char* fileName = "";
  CommandRegisters registers;

  // Decodes the next command into the registers (list commands carry no payload here).
  void readCommand();
  std::uint8_t raw8();
  std::int32_t raw32();
  float rawFloat();
  bool atEnd() const { return position >= size; }

 private:
  void need(std::size_t count);
  void readString();
};

// A structural check of a whole stream before anything is built from it: known codes,
// payloads and lists inside the bytes, blocks closed, a final 0xFE at the top level. The
// stream is then safe to read. False with a message naming the offset when it is not.
// With `dump` set, appends one readable line per command (values and list entries in full).
bool checkCommandStream(const std::uint8_t* data, std::size_t size, std::string& failure,
                        std::string* dump = nullptr);
