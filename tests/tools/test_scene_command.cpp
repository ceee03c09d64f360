/*
 * Checks the scene commands of zuntool on small text scenes written by hand and on the scene files
 * of the bundled show. Info describes what was read from a scene, convert writes the binary .kv3
 * twin beside the .ase text, and dump prints such a twin command by command. The tests follow that
 * path: a text scene is read, converted, read again through its twin and dumped. The failures that
 * follow must name the file and, for text, the line.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/picture_fixtures.h"
#include "tests/tools/zuntool_runner.h"

namespace fs = std::filesystem;

namespace {

using SceneCommandTest = ZuntoolTest;

// A hand-written export with blocks and lines the player does not read.
const char* const kUnknownBlocks =
    "*3DSMAX_ASCIIEXPORT\t200\n"
    "*COMMENT \"by hand\"\n"
    "*SCENE {\n\t*SCENE_TICKSPERFRAME 160\n\t*SCENE_ENVMAP {\n\t\t*MAP_NAME \"sky\"\n\t}\n}\n"
    "*SHAPEOBJECT {\n\t*NODE_NAME \"Line01\"\n\t*SHAPE_LINECOUNT 0\n}\n"
    "*GEOMOBJECT {\n\t*NODE_NAME \"Tri\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n"
    "\t\t*MESH_NUMFACES 1\n\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0 0 0 0\n"
    "\t\t\t*MESH_VERTEX 1 1 0 0\n\t\t\t*MESH_VERTEX 2 0 1 0\n\t\t}\n\t\t*MESH_FACE_LIST {\n"
    "\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n\t}\n\t*WIREFRAME_COLOR 0.5 0.5 0.5\n}\n";

TEST_F(SceneCommandTest, InfoOnAHandWrittenFileWithUnknownBlocksPrintsWhatItRead) {
  writeFile("data/hand.ase", kUnknownBlocks);
  // Single quotes keep the shell from taking the backslash as an escape.
  ASSERT_EQ(zuntool("scene info 'data\\hand'"), 0) << output;
  EXPECT_EQ(output,
            "scene: data\\hand\n"
            "form: text (data\\hand.kv3 not found)\n"
            "meshes: 1\n"
            "  mesh \"Tri\" parent -\n"
            "      3 vertices, 1 faces, 0 texture vertices -> 3 vertices drawn\n"
            "      material: texture none, diffuse 1 1 1, opacity 1, shininess 0\n"
            "lights: 0\n"
            "cameras: 0\n");
  EXPECT_FALSE(fs::exists("data/hand.kv3"));  // info writes nothing
}

// The three commands depend on each other's files, so each status is asserted before the next
// step. Info is then given the .ase name and still has to pick the twin, which it accepts because
// both carry the same comment.
TEST_F(SceneCommandTest, ConvertWritesTheTwinThatInfoThenReadsAndDumpShows) {
  writeFile("data/hand.ase", kUnknownBlocks);
  ASSERT_EQ(zuntool("scene convert data/hand"), 0) << output;
  EXPECT_EQ(output, "wrote data/hand.kv3: 96 bytes of commands\n");
  ASSERT_EQ(zuntool("scene info 'data\\hand.ase'"), 0) << output;
  EXPECT_NE(output.find("form: twin (data\\hand.kv3 was made from this data\\hand.ase (same comment))"),
            std::string::npos) << output;
  ASSERT_EQ(zuntool("scene dump data/hand.kv3"), 0) << output;
  EXPECT_EQ(output.substr(0, 66),
            "000000 04 *COMMENT \"by hand\"\n"
            "000009 00 *SCENE {\n"
            "00000A   03 *SCENE");
  EXPECT_NE(output.find("  42 *MESH_NUMVERTEX 3\n"), std::string::npos) << output;
  // Vertex 2 is 0 1 0 in the text and 0 0 -1 here: the twin stores converted axes, with the text's
  // y as negative z.
  EXPECT_NE(output.find("    2: 0 0 -1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("FE end\n"), std::string::npos) << output;
}

TEST_F(SceneCommandTest, InfoOnTheShowsSceneFiles) {
  // The archive is copied under the name zun.pak into the current directory, where the tool finds
  // it and reads data\demo from it.
  fs::copy_file(fs::path(ZUN_BINARY_DIR) / "play" / "zun.pak", "zun.pak");
  ASSERT_EQ(zuntool("scene info 'data\\demo'"), 0) << output;
  // Eight corners become 14 drawn vertices, because a corner used with several texture vertices is
  // split, one copy for each.
  EXPECT_NE(output.find("  mesh \"Box\" parent Pivot\n"
                        "      8 vertices, 12 faces, 14 texture vertices -> 14 vertices drawn\n"
                        "      material: texture data\\back_tile,"),
            std::string::npos) << output;
  EXPECT_NE(output.find("spot \"Spot\""), std::string::npos) << output;
  EXPECT_NE(output.find("      position track: position, 3 keys, smooth, frames 0-120\n"),
            std::string::npos) << output;
}

TEST_F(SceneCommandTest, ErrorsNameTheFileAndTheLine) {
  // The first frame is 2 and stands on the third line, which is the line the message must give.
  writeFile("data/bad.ase", "*COMMENT \"x\"\n*SCENE {\n*SCENE_FIRSTFRAME 2\n}\n");
  EXPECT_EQ(zuntool("scene info 'data\\bad'"), 1);
  EXPECT_NE(output.find("Error: Animations must start at frame 0! (data\\bad.ase line 3)"),
            std::string::npos) << output;
  // Even when neither form exists, info prints a form line before it fails with status 1.
  EXPECT_EQ(zuntool("scene info data/none"), 1);
  EXPECT_NE(output.find("form: none (neither data/none.kv3 nor data/none.ase found)"),
            std::string::npos) << output;
  // The first bytes are taken as a length, and these letters give one far beyond the seven bytes
  // present.
  writeFile("data/bad.kv3", "garbage");
  EXPECT_EQ(zuntool("scene dump data/bad.kv3"), 1);
  EXPECT_NE(output.find("zuntool scene: data/bad.kv3: length prefix larger than the data"),
            std::string::npos) << output;
  EXPECT_EQ(zuntool("scene"), 2);
}

}  // namespace
