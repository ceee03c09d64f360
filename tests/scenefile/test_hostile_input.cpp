// Hostile and foreign scene files: every fault ends with a message that names the file and the
// line (text) or the offset (twin); a damaged twin beside its text is made again; exports
// with blocks the reader does not track, UTF-16 text and CR LF line ends load.

#include <gtest/gtest.h>

#include <filesystem>

#include "assets/zip_stream.h"
#include "base/report.h"
#include "scene/mesh.h"
#include "scenefile/scene_loader.h"
#include "tests/support/scene_files.h"

namespace fs = std::filesystem;

namespace {

using HostileInputTest = SceneFileTest;

const char* const kHead =
    "*3DSMAX_ASCIIEXPORT 200\n"
    "*COMMENT \"hostile\"\n"
    "*SCENE {\n"
    "*SCENE_FIRSTFRAME 0\n"
    "*SCENE_FRAMESPEED 30\n"
    "*SCENE_TICKSPERFRAME 160\n"
    "}\n";

std::string repeat(const std::string& part, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += part;
  return out;
}

// A mesh with its counts and lists as given.
std::string mesh(int vertices, const std::string& vertexLines, int faces,
                 const std::string& faceLines, const std::string& more = "") {
  return "*GEOMOBJECT {\n*NODE_NAME \"M\"\n*MESH {\n*MESH_NUMVERTEX " + std::to_string(vertices) +
         "\n*MESH_NUMFACES " + std::to_string(faces) + "\n*MESH_VERTEX_LIST {\n" + vertexLines +
         "}\n*MESH_FACE_LIST {\n" + faceLines + "}\n" + more + "}\n}\n";
}

// Three numbered lines, used wherever the vertices must be right so that the fault under test is
// the first one met. The corners differ in x and y, so the test of texture vertices can tell which
// one a position came from.
const std::string kThreeVertices =
    "*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n";
// Its corners A, B and C are geometric vertices 0, 1 and 2, so it needs at least three vertices
// and a face count of 1 to be accepted.
const std::string kOneFace = "*MESH_FACE 0: A: 0 B: 1 C: 2\n";

std::string track(const std::string& keys) {
  return "*GEOMOBJECT {\n*NODE_NAME \"M\"\n*TM_ANIMATION {\n*NODE_NAME \"M\"\n"
         "*CONTROL_POS_TRACK {\n" + keys + "}\n}\n}\n";
}

// The message is matched as a regular expression, so brackets, stars and dots of the real text are
// escaped. The plain dot in "data.h" stands for the path separator, which spares the patterns a
// run of backslashes.
struct TextCase {
  const char* name;
  std::string body;
  const char* message;  // a regular expression of the death message
};

TEST_F(HostileInputTest, EveryFaultOfATextNamesTheFileAndTheLine) {
  const TextCase cases[] = {
      {"materials", "*MATERIAL_LIST {\n" + repeat("*MATERIAL 0 {\n}\n", 101) + "}\n",
       "more than 100 materials \\(data.h\\.ase line 209\\)"},
      {"meshes", repeat("*HELPEROBJECT {\n*NODE_NAME \"h\"\n}\n", 1001),
       "more than 1000 meshes in one file \\(data.h\\.ase line 3008\\)"},
      {"long name", "*GEOMOBJECT {\n*NODE_NAME \"" + std::string(32, 'n') + "\"\n}\n",
       "name n+ is longer than 31 characters \\(data.h\\.ase line 9\\)"},
      {"long text", "*COMMENT \"" + std::string(255, 't') + "\"\n",
       "text longer than 254 characters \\(data.h\\.ase line 8\\)"},
      {"long line", "*SCENE_FRAMESPEED 30" + std::string(1100, ' ') + "\n",
       "line longer than 1023 characters \\(data.h\\.ase line 8\\)"},
      {"key block without its brace", track("*CONTROL_POS_SAMPLE 0 1 2 3\n").substr(0, 90),
       "block opened at line 12 has no closing brace \\(data.h\\.ase line 1[0-9]\\)"},
      {"fewer vertices than counted", mesh(3, "*MESH_VERTEX 0 0 0 0\n", 0, ""),
       "\\*MESH_VERTEX_LIST has 1 entries, \\*MESH_NUMVERTEX says 3 \\(data.h\\.ase line 15\\)"},
      {"more faces than counted", mesh(3, kThreeVertices, 0, kOneFace),
       "face index 0 out of range \\(0\\) \\(data.h\\.ase line 19\\)"},
      {"vertex index past the count", mesh(3, kThreeVertices + "*MESH_VERTEX 5 0 0 0\n", 0, ""),
       "vertex index 5 out of range \\(3\\) \\(data.h\\.ase line 17\\)"},
      // The twin keeps entries by their place: an index out of its place would read otherwise.
      {"vertex numbered twice", mesh(3, "*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 0 1 0 0\n"
                                        "*MESH_VERTEX 2 0 1 0\n", 0, ""),
       "vertex 0 where entry 1 belongs \\(entries are numbered in order\\) "
       "\\(data.h\\.ase line 15\\)"},
      {"count inside a list", mesh(3, kThreeVertices + "*MESH_NUMVERTEX 3\n", 0, ""),
       "\\*mesh_numvertex inside the list of \\*mesh_vertex entries \\(data.h\\.ase line 17\\)"},
      {"faces out of order", mesh(3, kThreeVertices, 2, "*MESH_FACE 1: A: 0 B: 1 C: 2\n"
                                                        "*MESH_FACE 0: A: 0 B: 1 C: 2\n"),
       "face 1 where entry 0 belongs \\(entries are numbered in order\\) "
       "\\(data.h\\.ase line 19\\)"},
      {"face corner past the vertices", mesh(3, kThreeVertices, 1, "*MESH_FACE 0: A: 0 B: 7 C: 2\n"),
       "face vertex 7 out of range \\(3\\) \\(data.h\\.ase line 19\\)"},
      {"texture face past the texture vertices",
       mesh(3, kThreeVertices, 1, kOneFace,
            "*MESH_NUMTVERTEX 1\n*MESH_TVERTLIST {\n*MESH_TVERT 0 0 0 0\n}\n"
            "*MESH_TFACELIST {\n*MESH_TFACE 0 0 0 1\n}\n"),
       "texture face vertex 1 out of range \\(1\\) \\(data.h\\.ase line 26\\)"},
      {"negative count", mesh(-1, "", 0, ""), "negative count -1 \\(data.h\\.ase line 11\\)"},
      {"count without its list",
       "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 2000000000\n*MESH_NUMFACES 0\n}\n}\n",
       "\\*MESH_NUMVERTEX 2000000000 without its \\*MESH_VERTEX_LIST \\(data.h\\.ase line 13\\)"},
      {"count again after its list",
       mesh(3, kThreeVertices, 1, kOneFace, "*MESH_NUMFACES 900000000\n"),
       "\\*MESH_NUMFACES 900000000 without its \\*MESH_FACE_LIST \\(data.h\\.ase line 23\\)"},
      {"missing values", mesh(1, "*MESH_VERTEX 0 1.0\n", 0, ""),
       "missing or bad values in \"\\*MESH_VERTEX 0 1.0\" \\(data.h\\.ase line 14\\)"},
      {"name without quotes", "*GEOMOBJECT {\n*NODE_NAME Box\n}\n",
       "quoted text missing in \"\\*NODE_NAME Box\" \\(data.h\\.ase line 9\\)"},
      {"first frame", "*SCENE {\n*SCENE_FIRSTFRAME 5\n}\n",
       "Animations must start at frame 0! \\(data.h\\.ase line 9\\)"},
      {"light type", "*LIGHTOBJECT {\n*LIGHT_TYPE Free\n}\n",
       "unsupported light type Free \\(data.h\\.ase line 9\\)"},
      {"parent of a camera", "*CAMERAOBJECT {\n*NODE_PARENT \"M\"\n}\n",
       "parent outside light/mesh found \\(data.h\\.ase line 9\\)"},
      {"parent later in the file",
       "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*NODE_PARENT \"B\"\n}\n*GEOMOBJECT {\n*NODE_NAME \"B\"\n}\n",
       "B not found in SceneTest \\(data.h\\.ase line 10\\)"},
      {"own parent", "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*NODE_PARENT \"A\"\n}\n",
       "A not found in SceneTest \\(data.h\\.ase line 10\\)"},
      {"material not defined", "*GEOMOBJECT {\n*MATERIAL_REF 3\n}\n",
       "material 3 not defined \\(data.h\\.ase line 9\\)"},
      {"texture name", "*MATERIAL_LIST {\n*MATERIAL 0 {\n*BITMAP \"c:\\" + std::string(30, 'x') +
           ".jpg\"\n}\n}\n",
       "texture name data.x+ is longer than 31 characters \\(data.h\\.ase line 10\\)"},
      {"node rows", "*GEOMOBJECT {\n*NODE_TM {\n*TM_ROW0 1 0 0\n*TM_POS 0 0 0\n}\n}\n",
       "\\*TM_ROW0 must be followed by \\*TM_ROW1, \\*TM_ROW2, \\*TM_ROW3 and \\*TM_POS "
       "\\(data.h\\.ase line 11\\)"},
      {"singular rows",
       "*GEOMOBJECT {\n*NODE_TM {\n*TM_ROW0 1 0 0\n*TM_ROW1 1 0 0\n*TM_ROW2 0 0 1\n"
       "*TM_ROW3 0 0 0\n*TM_POS 0 0 0\n}\n}\n",
       "singular matrix! \\(data.h\\.ase line 14\\)"},
      {"same key frame twice", track("*CONTROL_POS_SAMPLE 0 1 2 3\n*CONTROL_POS_SAMPLE 80 1 2 3\n"),
       "Animation: same keyframe twice \\(data.h\\.ase line 14\\)"},
      {"two position tracks", track("*CONTROL_POS_SAMPLE 0 1 2 3\n}\n*CONTROL_POS_TRACK {\n"
                                    "*CONTROL_POS_SAMPLE 0 1 2 3\n"),
       "duplicated animation of type position \\(data.h\\.ase line 17\\)"},
      {"ticks per frame", "*SCENE {\n*SCENE_TICKSPERFRAME 0\n}\n" + track("*CONTROL_POS_SAMPLE 0 1 2 3\n"),
       "key before a \\*SCENE_TICKSPERFRAME above 0 \\(0\\) \\(data.h\\.ase line 16\\)"},
  };
  // Each load runs in the child process of the death test, so its exit with code 255 ends only
  // that child and the loop goes on to the next case. The file itself is written by the parent
  // beforehand, under the same name each time.
  for (const TextCase& c : cases) {
    writeAse("h", kHead + c.body);
    sceneFileReset();
    EXPECT_EXIT(loadScene("data\\h"), ::testing::ExitedWithCode(255), c.message) << c.name;
  }
}

// A textured mesh with more geometric vertices than texture vertices keeps one vertex per
// texture vertex, each placed by the face mapping; no store goes past that array.
TEST_F(HostileInputTest, MoreVerticesThanTextureVerticesLoadsWithinTheArrays) {
  // Corners A, B and C use geometric vertices 0, 1, 2 and texture vertices 1, 0, 1. Texture vertex
  // 1 is therefore placed twice, first from vertex 0 and then from vertex 2, and the later one
  // stays. Vertex 3 at (9, 9, 9) belongs to no face and must not appear in the result.
  const std::string body = mesh(
      4, kThreeVertices + "*MESH_VERTEX 3 9 9 9\n", 1, kOneFace,
      "*MESH_NUMTVERTEX 2\n*MESH_TVERTLIST {\n*MESH_TVERT 0 0.5 0.5 0\n*MESH_TVERT 1 1 1 0\n}\n"
      "*MESH_TFACELIST {\n*MESH_TFACE 0 1 0 1\n}\n");
  writeAse("h", kHead + body);
  auto scene = loadScene("data\\h");
  const Mesh& m = *(*scene->meshes)[0];
  // An assertion that stops the test, because the checks below index both vertices.
  ASSERT_EQ(m.vertices.size(), 2u);
  EXPECT_EQ(m.vertices[0].position.x, 1.0f);  // texture vertex 0 took geometric vertex 1
  EXPECT_EQ(m.vertices[1].position.z, -1.0f);  // and 1 last took vertex 2, (0, 1, 0) with z up
  EXPECT_EQ(m.vertices[1].u, 1.0f);
  // Corner B was geometric vertex 1 and now reads 0, so faces index the texture vertices after
  // loading.
  EXPECT_EQ(m.faces[0].vertexIndices[1], 0u);
}

// The counterpart of TextCase for binary input: the bytes are packed into the twin as they are,
// and the message gives an offset into the unpacked stream.
struct TwinCase {
  const char* name;
  std::vector<std::uint8_t> stream;
  const char* message;
};

// Three positions in these bytes carry the cases below: a command is read at offset 3, another
// starts at offset 4, and the closing 0xFE is at offset 10. Changing the length of an earlier part
// moves the expected offsets.
std::vector<std::uint8_t> validStream() {
  return {0x04, 'x', 0, 0x00, 0x01, 30, 0, 0, 0, 0xFF, 0xFE};
}

TEST_F(HostileInputTest, AFaultyTwinAloneIsFatalWithItsOffset) {
  // Without its last byte the stream is 10 bytes long, so the missing end is reported at 0xA, just
  // past the data.
  std::vector<std::uint8_t> noEnd = validStream();
  noEnd.pop_back();
  std::vector<std::uint8_t> unknown = validStream();
  unknown[3] = 0x77;
  std::vector<std::uint8_t> cut = validStream();
  // Keeps offsets 0 to 5, so the command at offset 4 has one byte after it and runs out. The
  // message names where the command starts, not where the bytes end.
  cut.resize(6);
  const TwinCase cases[] = {
      {"without 0xFE", noEnd, "data.h\\.kv3 cannot be read: stream ends without 0xFE at 0xA"},
      {"unknown command", unknown, "data.h\\.kv3 cannot be read: unknown command 0x77 read at 0x3"},
      {"cut short", cut, "data.h\\.kv3 cannot be read: command cut short at 0x4"},
  };
  for (const TwinCase& c : cases) {
    std::string failure;
    // The stream is packed properly, so the load gets through the container and fails on the
    // commands themselves. Saving must succeed, or the load would be judged on a file left by the
    // case before.
    ASSERT_TRUE(zipSave("data\\h.kv3", c.stream.data(), static_cast<std::uint32_t>(c.stream.size()),
                        failure));
    sceneFileReset();
    EXPECT_EXIT(loadScene("data\\h"), ::testing::ExitedWithCode(255), c.message) << c.name;
  }
  // From here the container is damaged instead of the stream, so the file is written raw. An empty
  // file cannot even hold the length prefix.
  writeFile("data/h.kv3", "");
  EXPECT_EXIT(loadScene("data\\h"), ::testing::ExitedWithCode(255),
              "data.h\\.kv3 cannot be read: shorter than its length prefix");
  // The length 15 is passed because the text contains zero bytes, at which a plain C string would
  // end. The bytes are a four-byte prefix, the four-byte signature of a zip entry and seven bytes
  // of garbage, so the fault shows only when unpacking.
  writeFile("data/h.kv3", std::string("\x10\0\0\0PK\3\4garbage", 15));
  EXPECT_EXIT(loadScene("data\\h"), ::testing::ExitedWithCode(255),
              "data.h\\.kv3 cannot be read: unzRead\\(\\) failed");
}

TEST_F(HostileInputTest, ADamagedTwinBesideItsTextIsMadeAgainWithALogLine) {
  writeAseFile(richScene(), "data/rich.ase");
  // This first load also makes the twin from the text, and the next line keeps its bytes as the
  // standard for every repaired one.
  auto reference = loadScene("data\\rich");
  const std::string goodTwin = readFile("data/rich.kv3");
  setShowStats(true);
  // An empty file, one cut in half, and one whose first 60 bytes are good before 40 bytes of
  // filler, so the damage is met at different depths of reading.
  for (const std::string& damage : {std::string(), goodTwin.substr(0, goodTwin.size() / 2),
                                    goodTwin.substr(0, 60) + std::string(40, 'x')}) {
    writeFile("data/rich.kv3", damage);
    sceneFileReset();
    auto scene = loadScene("data\\rich");
    expectSameScene(*reference, *scene);
    // Compared byte for byte, so converting the same text must give the same file each time;
    // anything that varies between runs, such as a time stamp in the archive, would fail here.
    EXPECT_EQ(readFile("data/rich.kv3"), goodTwin);
    EXPECT_NE(readFile("Demo.log").find("data\\rich.kv3 cannot be read: "), std::string::npos);
    EXPECT_NE(readFile("Demo.log").find("; converting data\\rich.ase again"), std::string::npos);
  }
}

// Puts the byte order mark FF FE first, then each character with a zero high byte: "A" becomes 41
// 00. This is right for ASCII text only, since a multi-byte UTF-8 character would be split into
// several wrong ones.
std::string utf16le(const std::string& text) {
  std::string out = "\xFF\xFE";
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

// What real exporters write beyond the reader's tokens: sub-materials, other maps, colour
// vertices, face-mapping lists; in UTF-16 with CR LF line ends too.
TEST_F(HostileInputTest, ForeignExportsLoad) {
  std::string text = aseText(richScene());
  const std::string extra =
      "\t*MATERIAL_LIST {\n\t\t*MATERIAL_COUNT 1\n\t\t*MATERIAL 0 {\n"
      "\t\t\t*MATERIAL_NAME \"Multi\"\n\t\t\t*MATERIAL_CLASS \"Multi/Sub-Object\"\n"
      "\t\t\t*NUMSUBMTLS 1\n\t\t\t*SUBMATERIAL 0 {\n\t\t\t\t*MATERIAL_DIFFUSE 0.1 0.2 0.3\n"
      "\t\t\t\t*MAP_BUMP {\n\t\t\t\t\t*MAP_AMOUNT 0.3\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";
  // A copy, because the unchanged text is loaded at the end for comparison.
  std::string foreign = text;
  // Replacing zero characters is an insertion. If the searched token were absent, find would give
  // npos and the call would throw, so the test cannot pass without its foreign block.
  foreign.replace(foreign.find("*MATERIAL_LIST"), 0, "*SHAPEOBJECT {\n*SHAPE_LINECOUNT 0\n}\n");
  // Only the first mesh with texture vertices gets the colour block, as find stops at the first
  // match.
  foreign.insert(foreign.find("*MESH_NUMTVERTEX"),
                 "*MESH_NUMCVERTEX 1\n*MESH_CVERTLIST {\n*MESH_VERTCOL 0 1 1 1\n}\n");
  std::string crlf;
  // Line ends are changed before the UTF-16 step, so the added carriage return gets its own zero
  // byte like any other character.
  for (char c : foreign) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  writeAse("foreign", utf16le(crlf));
  auto scene = loadScene("data\\foreign");
  EXPECT_EQ(scene->meshes->size(), 3u);
  EXPECT_EQ(scene->lights->size(), 2u);
  // This file has a material list and no objects, so the scene must end up with a mesh list that
  // exists but is empty.
  writeAse("sub", std::string(kHead) + extra);
  auto sub = loadScene("data\\sub");
  EXPECT_TRUE(sub->meshes->empty());
  // The same scene as its plain text: the colour vertices close the mesh block early, as any
  // block the reader does not track, so only that mesh differs.
  writeAse("plain", text);
  auto plain = loadScene("data\\plain");
  EXPECT_EQ((*plain->meshes)[0]->vertices.size(), (*scene->meshes)[0]->vertices.size());
  // The third mesh comes after the one cut short, so its matching name shows that reading found
  // its way back to the following objects.
  EXPECT_STREQ((*plain->meshes)[2]->name, (*scene->meshes)[2]->name);
}

// A byte order mark says how the text is encoded: UTF-8 (passed over) and UTF-16 in either byte
// order give the scene of the plain text, and the twin made from each is current.
TEST_F(HostileInputTest, TextsWithAByteOrderMarkGiveThePlainScene) {
  const std::string text = aseText(richScene());
  writeAse("plain", text);
  auto plain = loadScene("data\\plain");
  // The mirror of utf16le: the mark is FE FF and the zero byte goes before each character, so "A"
  // becomes 00 41.
  std::string bigEndian = "\xFE\xFF";
  for (char c : text) {
    bigEndian += '\0';
    bigEndian += c;
  }
  const std::pair<std::string, std::string> encodings[] = {
      {"utf8", "\xEF\xBB\xBF" + text}, {"utf16le", utf16le(text)}, {"utf16be", bigEndian}};
  for (const auto& [name, bytes] : encodings) {
    SCOPED_TRACE(name);
    // Each encoding has its own file name, so each load converts its own text and no twin of
    // another encoding can stand in for it.
    writeAse(name, bytes);
    const std::string baseName = "data\\" + name;
    auto scene = loadScene(baseName.c_str());
    expectSameScene(*plain, *scene);
    // Asked after the load: choosing the twin means it was written and is accepted as matching the
    // encoded text beside it, so the next start need not convert again.
    EXPECT_EQ(chooseSceneForm(baseName.c_str()).form, SceneForm::twin);
  }
}

}  // namespace
