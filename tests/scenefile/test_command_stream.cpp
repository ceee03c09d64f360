// The twin's command stream: what the conversion writes, byte for byte, and what reads back.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "assets/pak.h"
#include "scene/mesh.h"
#include "scenefile/command_stream.h"
#include "scenefile/scene_loader.h"
#include "tests/assets/archive_builder.h"
#include "tests/support/scene_files.h"

namespace fs = std::filesystem;

namespace {

using CommandStreamTest = SceneFileTest;

// A triangle pair with tabs and runs of blanks, a normals block the reader skips, and lines of
// the exporter that it ignores.
const char* const kTiny =
    "*3DSMAX_ASCIIEXPORT\t200\n"
    "*COMMENT \"tiny\"\n"
    "*SCENE {\n"
    "\t*SCENE_FIRSTFRAME 0\n"
    "\t*SCENE_TICKSPERFRAME 160\n"
    "}\n"
    "*GEOMOBJECT {\n"
    "\t*NODE_NAME \"Tri\"\n"
    "\t*MESH {\n"
    "\t\t*TIMEVALUE 0\n"
    "\t\t*MESH_NUMVERTEX 3\n"
    "\t\t*MESH_NUMFACES 2\n"
    "\t\t*MESH_VERTEX_LIST {\n"
    "\t\t\t*MESH_VERTEX    0\t1.0\t2.0\t3.0\n"
    "\t\t\t*MESH_VERTEX 1 4 5 6\n"
    "\t\t\t*MESH_VERTEX  2   7.0   8.0  9.0\n"
    "\t\t}\n"
    "\t\t*MESH_FACE_LIST {\n"
    "\t\t\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0\t *MESH_MTLID 0\n"
    "\t\t\t*MESH_FACE 1: A: 2 B: 1 C: 0\n"
    "\t\t}\n"
    "\t\t*MESH_NORMALS {\n"
    "\t\t\t*MESH_FACENORMAL 0 0 0 1\n"
    "\t\t\t\t*MESH_VERTEXNORMAL 0 0 0 1\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

// Builds an expected stream by hand. The methods return the object itself, so a chain of calls
// reads in the order of the bytes.
struct Bytes {
  std::vector<std::uint8_t> b;
  Bytes& code(std::uint8_t c) {
    b.push_back(c);
    return *this;
  }
  Bytes& i32(std::int32_t v) {
    // Low byte first: 160 becomes A0 00 00 00. The cast to unsigned keeps the shift well defined
    // for negative values.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& f32(float v) {
    std::int32_t bits;
    // Copies the bit pattern, not the rounded value: 1.0f is stored as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    return i32(bits);
  }
  Bytes& str(const char* s) {
    // The + 1 takes the terminating zero along, which is what ends a text in the stream; "tiny"
    // needs five bytes.
    b.insert(b.end(), s, s + std::strlen(s) + 1);
    return *this;
  }
};

// The stream that kTiny must give. *SCENE_FIRSTFRAME, *TIMEVALUE and the normals block leave no
// bytes. The offsets in the structural check below depend on this layout: the comment fills bytes
// 0 to 5, the vertex list starts at 0x1E and the final 0xFE is at 0x60.
std::vector<std::uint8_t> tinyStream() {
  Bytes s;
  s.code(cmd::comment).str("tiny");
  s.code(cmd::scene).code(cmd::sceneTicksPerFrame).i32(160).code(cmd::endOfBlock);
  s.code(cmd::geomObject).code(cmd::nodeName).str("Tri").code(cmd::mesh);
  s.code(cmd::meshNumVertex).i32(3).code(cmd::meshNumFaces).i32(2);
  s.code(cmd::meshVertexList);  // 3 x 12 bytes, each point with y up
  // A point (x, y, z) of the text is stored as (x, z, -y), so (1, 2, 3) becomes (1, 3, -2). List
  // entries carry neither a command nor an index.
  for (float v : {1.0f, 3.0f, -2.0f, 4.0f, 6.0f, -5.0f, 7.0f, 9.0f, -8.0f}) s.f32(v);
  s.code(cmd::endOfBlock).code(cmd::meshFaceList);  // 2 x 12 bytes
  for (int v : {0, 1, 2, 2, 1, 0}) s.i32(v);
  // The blocks close from the inside out: face list, mesh, object.
  s.code(cmd::endOfBlock).code(cmd::endOfBlock).code(cmd::endOfBlock).code(cmd::endOfStream);
  return s.b;
}

TEST_F(CommandStreamTest, TheConversionWritesEachRecognisedLineAsItsCommand) {
  writeAse("tiny", kTiny);
  auto scene = loadScene("data\\tiny");
  EXPECT_EQ(twinStream("data\\tiny.kv3"), tinyStream());
  const Mesh& tri = *(*scene->meshes)[0];
  EXPECT_STREQ(tri.name, "Tri");
  EXPECT_EQ(tri.vertices[2].position.z, -8.0f);
  EXPECT_EQ(tri.faces[1].vertexIndices[0], 2u);
}

// Blank lines between the blocks, CR LF line ends, and no line feed after the last line of an
// archive entry: the same stream, with one 0xFE at its end.
TEST_F(CommandStreamTest, BlankLinesLineEndsAndAnEntryWithoutAFinalLineFeedGiveTheSameStream) {
  std::string text = kTiny;
  std::string spaced;
  for (char c : text) {
    if (c == '\n') spaced += "\r\n";
    else spaced += c;
  }
  spaced.insert(spaced.find("*GEOMOBJECT"), "\r\n   \r\n\t\r\n");
  // Drops the last CR LF pair, two characters because the line ends were doubled above.
  spaced.resize(spaced.size() - 2);  // the last "}" ends the entry
  // The test writes no loose .ase file, so the text has to come from the archive opened here.
  pakExit();
  writeFile("zun.pak", buildArchive({{"data\\spaced.ase", spaced}}));
  pakInit("zun.pak");
  loadScene("data\\spaced");
  EXPECT_EQ(twinStream("data\\spaced.kv3"), tinyStream());
}

// The longest text allowed: with its zero it takes 255 bytes. One character more is fatal.
TEST_F(CommandStreamTest, ATextOf254CharactersIsStoredAndReadBackWhole) {
  const std::string comment(254, 'c');
  std::string text = kTiny;
  text.replace(text.find("tiny"), 4, comment);
  writeAse("long", text);
  loadScene("data\\long");
  const auto stream = twinStream("data\\long.kv3");
  // Guards the read below, which skips the command byte and then runs to the terminating zero.
  ASSERT_GT(stream.size(), 256u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data()) + 1), comment);
  const SceneFormChoice choice = chooseSceneForm("data\\long");
  EXPECT_EQ(choice.stamp, comment);
  EXPECT_EQ(choice.form, SceneForm::twin);
}

// Every key kind is stored as its sample command; the dump shows them.
TEST_F(CommandStreamTest, KeysAreStoredAsSamples) {
  writeAseFile(richScene(), "data/rich.ase");
  loadScene("data\\rich");
  const auto stream = twinStream("data\\rich.kv3");
  std::string failure, dump;
  ASSERT_TRUE(checkCommandStream(stream.data(), stream.size(), failure, &dump)) << failure;
  // The dump prints the command byte before the name, so these strings pin the codes too. TCB and
  // Bezier tracks keep their own block command although their keys are plain samples.
  for (const char* seen : {"84 *CONTROL_ROT_SAMPLE", "88 *CONTROL_POS_SAMPLE",
                           "8C *CONTROL_SCALE_SAMPLE", "81 *CONTROL_ROT_TCB {",
                           "85 *CONTROL_POS_BEZIER {", "89 *CONTROL_SCALE_BEZIER {"})
    EXPECT_NE(dump.find(seen), std::string::npos) << seen;
  for (const char* unseen : {"*CONTROL_TCB_ROT_KEY", "*CONTROL_BEZIER_POS_KEY",
                             "*CONTROL_BEZIER_SCALE_KEY", "*MESH_NORMALS", "(text only)"})
    EXPECT_EQ(dump.find(unseen), std::string::npos) << unseen;
}

TEST_F(CommandStreamTest, TheStructuralCheckNamesTheFaultAndItsOffset) {
  const std::vector<std::uint8_t> good = tinyStream();
  struct Case {
    std::vector<std::uint8_t> stream;
    const char* failure;
  };
  // 40 bytes end inside the vertex list, after 9 of its 36 data bytes. The fault is reported at
  // the list's command, 0x1E, not where the bytes run out.
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + 40);
  std::vector<std::uint8_t> noEnd(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> unknown = good;
  // Offset 6 is the first byte after the comment, a place where a command is expected.
  unknown.insert(unknown.begin() + 6, 0x77);
  std::vector<std::uint8_t> single = good;
  Bytes entry;
  // A single vertex is a known command with complete operands, but points may be stored only in
  // lists, so it is refused.
  entry.code(cmd::meshVertex).i32(0).f32(1).f32(2).f32(3);
  single.insert(single.begin() + 6, entry.b.begin(), entry.b.end());
  std::vector<std::uint8_t> stray = {cmd::endOfBlock, cmd::endOfStream};
  const Case cases[] = {
      {cut, "list cut short at 0x1E"},
      {noEnd, "stream ends without 0xFE at 0x60"},
      {unknown, "unknown command 0x77 read at 0x6"},
      {single, "MESH_VERTEX not allowed in KV3 files! at 0x6"},
      {stray, "end of block outside a block at 0x0"},
      {{cmd::comment, 'a', 'b'}, "text cut short at 0x0"},
      {{cmd::comment, 0, cmd::sceneFrameSpeed, 1}, "command cut short at 0x2"},
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_FALSE(checkCommandStream(c.stream.data(), c.stream.size(), failure));
    // The message has to start with the expected text; anything may follow it.
    EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
  }
  std::string failure;
  EXPECT_TRUE(checkCommandStream(good.data(), good.size(), failure)) << failure;
}

}  // namespace
