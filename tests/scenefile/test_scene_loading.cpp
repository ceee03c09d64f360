// Scene loading: the text and its twin give the same scene, and the freshness check picks the
// form its decision table names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>

#include "assets/pak.h"
#include "base/report.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/command_stream.h"
#include "scenefile/scene_loader.h"
#include "tests/assets/archive_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scene_files.h"
#include "tests/support/vector_expect.h"
#include "texture/texture.h"

namespace fs = std::filesystem;

namespace {

using SceneLoadingTest = SceneFileTest;

constexpr float kPi = std::numbers::pi_v<float>;

// The name must belong to a mesh of this scene: the pointer findObject returns is cast and
// dereferenced without a check.
Mesh& meshNamed(Scene& scene, const char* name) {
  return *static_cast<Mesh*>(scene.findObject(name));
}

TEST_F(SceneLoadingTest, TextAndItsTwinGiveTheSameSceneAndTheLogSaysWhichWasRead) {
  setShowStats(true);
  writeAseFile(richScene(), "data/rich.ase");
  auto fromText = loadScene("data\\rich");
  ASSERT_TRUE(fs::exists("data/rich.kv3"));
  EXPECT_EQ(chooseSceneForm("data\\rich").form, SceneForm::twin);
  // The reset stands between the two loads so that the second starts from fresh loader state and
  // has to read the twin that the first one wrote.
  sceneFileReset();
  auto fromTwin = loadScene("data\\rich");
  expectSameScene(*fromText, *fromTwin);
  const std::string log = readFile("Demo.log");
  const std::size_t text = log.find("reading data\\rich.ase\n");
  const std::size_t wrote = log.find("wrote data\\rich.kv3\n");
  const std::size_t twin = log.find("reading data\\rich.kv3\n");
  // Checking the last position for npos is enough. npos is the largest size_t, so a missing
  // "reading data\rich.ase" or "wrote" line makes one of the two order checks below fail.
  ASSERT_NE(twin, std::string::npos) << log;
  EXPECT_LT(text, wrote) << log;
  EXPECT_LT(wrote, twin) << log;
  EXPECT_EQ(fromText->meshes->size(), 3u);
  EXPECT_EQ(fromText->lights->size(), 2u);
  EXPECT_EQ(fromText->viewers->size(), 1u);
}

// The conversions of the text, seen in the scene that the text and the twin both give.
TEST_F(SceneLoadingTest, ValuesAreTakenInTheEnginesConventions) {
  writeAseFile(richScene(), "data/rich.ase");
  // This scene is dropped at once; the load is here for the twin it writes, which the block below
  // reads back.
  loadScene("data\\rich");
  sceneFileReset();
  {
    auto scene = loadScene("data\\rich");  // from the twin
    Mesh& box = meshNamed(*scene, "Box01");
    EXPECT_FLOAT_EQ(box.opacity, 0.75f);
    EXPECT_FLOAT_EQ(box.shininess, 0.5f);
    EXPECT_STREQ(textureName(box.texture), "data\\stone");
    EXPECT_EQ(box.lit, 1);
    EXPECT_EQ(box.vertices.size(), 14u);  // one per texture vertex
    EXPECT_EQ(box.faces.size(), 12u);
    // Turning z up into y up maps (x, y, z) to (x, z, -y), so (1, 2, 3) in the text becomes (1, 3,
    // -2).
    expectVectorNear(box.position, 1, 3, -2);
    EXPECT_EQ(box.parent, scene->findObject("Pivot"));
    // Rows (0 1 0), (-1 0 0), (0 0 1) inverted, rows 1 and 2 turned to y up, then scaled by
    // (2, 4, 3) with the scale folded in from the right.
    EXPECT_EQ(box.track(kTrackScale), nullptr);
    const float expected[12] = {0, -4, 0, 0, 0, 4, 0, 0, -2, 0, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(box.nodeMatrix.m[i], expected[i], 1e-6f) << i;
    const Animation* rotation = box.track(kTrackRotation);
    ASSERT_NE(rotation, nullptr);
    // A turn of 4 radians is past pi, so it is held as the equal turn the other way: 4 - 6.2832 =
    // -2.2832.
    EXPECT_FLOAT_EQ(rotation->angle[2], 4.0f - 2 * kPi);
    EXPECT_EQ(rotation->y[2], 0.0f);  // axis (0, 1, 0) becomes (0, 0, -1)
    EXPECT_EQ(rotation->z[2], -1.0f);
    EXPECT_EQ(rotation->times, (std::vector<float>{0, 10, 20}));
    EXPECT_EQ(rotation->smooth, 0);

    Mesh& pivot = meshNamed(*scene, "Pivot");
    EXPECT_EQ(pivot.flags, kFlagHidden);
    EXPECT_EQ(pivot.lit, 0);

    Mesh& ball = meshNamed(*scene, "Ball");
    EXPECT_EQ(ball.sphereMap, 1);
    EXPECT_EQ(ball.twoSided, 1);
    ASSERT_NE(ball.track(kTrackPosition), nullptr);
    EXPECT_EQ(ball.track(kTrackPosition)->y[1], 0.0f);  // (-10, 5, 0) with z up
    EXPECT_EQ(ball.track(kTrackPosition)->z[1], -5.0f);
    ASSERT_NE(ball.track(kTrackScale), nullptr);  // a scale track from keys stays a track
    EXPECT_EQ(ball.track(kTrackScale)->y[1], 3.0f);
    EXPECT_EQ(ball.track(kTrackScale)->smooth, 1);

    Light& omni = *(*scene->lights)[0];
    EXPECT_STREQ(omni.name, "Omni01");
    EXPECT_EQ(omni.spot, 0);
    EXPECT_EQ(omni.active, 1);
    // The parent is compared by address: a light's parent is resolved to the very mesh object in
    // the scene's list, not to a copy.
    EXPECT_EQ(omni.parent, &box);
    expectVectorNear(omni.position, 0, 20, -10);
    EXPECT_FLOAT_EQ(omni.color[1], 0.5f);
    EXPECT_FLOAT_EQ(omni.intensity, 0.75f);
    EXPECT_NE(omni.track(kTrackPosition), nullptr);
    Light& spot = *(*scene->lights)[1];
    EXPECT_EQ(spot.spot, 1);
    EXPECT_EQ(spot.active, 0);
    EXPECT_FLOAT_EQ(spot.coneAngle, 30.0f);
    // The direction keeps its length of 50, so code that needs a unit vector has to normalise it.
    expectVectorNear(spot.direction, 0, -50, 0);
    ASSERT_NE(spot.track(kTrackPosition), nullptr);
    ASSERT_NE(spot.targetTrack, nullptr);
    EXPECT_FLOAT_EQ(spot.targetTrack->z[1], -5.0f);
    EXPECT_FLOAT_EQ(spot.track(kTrackPosition)->x[1], 10.0f);

    Viewer& camera = *(*scene->viewers)[0];
    EXPECT_NEAR(camera.fov, 45.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.farPlane, 500.0f);
    expectVectorNear(camera.position, 0, 20, 100);
    ASSERT_NE(camera.positionTrack, nullptr);
    ASSERT_NE(camera.targetTrack, nullptr);
    EXPECT_EQ(camera.positionTrack->count, 3);
    EXPECT_EQ(camera.positionTrack->length, 100.0f);
    EXPECT_FLOAT_EQ(camera.targetTrack->y[1], 10.0f);
  }
}

TEST_F(SceneLoadingTest, ANewCommentIsConvertedAgainAndATwinAloneLoads) {
  AseScene scene = richScene();
  writeAseFile(scene, "data/rich.ase");
  loadScene("data\\rich");
  // The comment is what makes the twin stale. The new mesh name is there to show, further down,
  // that the contents were converted again and not just the stamp.
  scene.comment = "exported again";
  scene.meshes[2].name = "Ball2";
  writeAseFile(scene, "data/rich.ase");
  // This has to be asked before the next load, which rewrites the twin and so makes it match the
  // text again.
  EXPECT_EQ(chooseSceneForm("data\\rich").form, SceneForm::text);
  auto reexported = loadScene("data\\rich");
  // The stream opens with the one-byte comment command and the zero-terminated text follows it,
  // hence the + 1 in the next check.
  EXPECT_EQ(twinStream("data\\rich.kv3")[0], cmd::comment);
  EXPECT_STREQ(reinterpret_cast<const char*>(twinStream("data\\rich.kv3").data() + 1),
               "exported again");
  // With the text gone there is no stamp to compare, and the twin is chosen on its own.
  fs::remove("data/rich.ase");
  const SceneFormChoice alone = chooseSceneForm("data\\rich");
  EXPECT_EQ(alone.form, SceneForm::twin) << alone.reason;
  sceneFileReset();
  auto twinOnly = loadScene("data\\rich");
  expectSameScene(*reexported, *twinOnly);
  EXPECT_STREQ((*twinOnly->meshes)[2]->name, "Ball2");
}

TEST_F(SceneLoadingTest, AStampIsComparedWithoutRegardToCase) {
  AseScene scene = richScene();
  writeAseFile(scene, "data/rich.ase");
  loadScene("data\\rich");
  // Everything but the stamp stays as it was, so a case-sensitive comparison would answer text
  // here.
  scene.comment = "ASCIIEXPORT VERSION  2,00 - RICH";
  writeAseFile(scene, "data/rich.ase");
  EXPECT_EQ(chooseSceneForm("data\\rich").form, SceneForm::twin);
}

TEST_F(SceneLoadingTest, ATextWithoutItsCommentOnTheSecondLineIsConvertedEveryTime) {
  std::string text = aseText(richScene());
  // find('\n') + 1 is the start of the second line, so the note takes that place and pushes the
  // comment down to the third.
  text.insert(text.find('\n') + 1, "*SCENE_NOTE \"first\"\n");
  writeAse("rich", text);
  loadScene("data\\rich");
  // The twin is still written, yet its presence does not help: with no comment on line two the
  // choice falls on the text again.
  EXPECT_TRUE(fs::exists("data/rich.kv3"));
  EXPECT_EQ(chooseSceneForm("data\\rich").form, SceneForm::text);
}

TEST_F(SceneLoadingTest, NeitherFormOrAFileNameTooLongIsFatal) {
  // EXPECT_EXIT runs the load in a child process, so the fatal exit leaves this test running. The
  // four backslashes of the pattern are two in the regular expression, which match one in the
  // message.
  EXPECT_EXIT(loadScene("data\\nothing"), ::testing::ExitedWithCode(255),
              "File data\\\\nothing.ase not found");
  // "data\" is 5 characters, the name 119 and ".kv3" 4, which makes 128, one more than the limit
  // of 127.
  const std::string base = "data\\" + std::string(119, 'n');
  EXPECT_EXIT(loadScene(base.c_str()), ::testing::ExitedWithCode(255),
              "Scene file name data.n+\\.kv3 is longer than 127 characters");
}

// A location where no file can be made: "data" is a file, so no twin can go into it (root
// writes through permission bits, a file in the way stops everybody). The text is in the
// archive and loads every time, with no message.
TEST_F(SceneLoadingTest, AnUnwritableLocationLoadsTheTextEveryTime) {
  // The archive is closed before zun.pak is overwritten and opened again once the new one is
  // complete. The folder has to go first too, or the file named "data" could not be made.
  pakExit();
  fs::remove_all("data");
  writeFile("zun.pak", buildArchive({{"data\\rich.ase", aseText(richScene())},
                                     {"data\\stone.bmp", bmp24(TestImage(2, 2))}}));
  writeFile("data", "not a folder");
  pakInit("zun.pak");
  setShowStats(true);
  // The second run shows that the first left nothing behind that would change the choice or the
  // result.
  for (int run = 0; run < 2; ++run) {
    sceneFileReset();
    textureManagerReset();
    EXPECT_EQ(chooseSceneForm("data\\rich").form, SceneForm::text);
    auto scene = loadScene("data\\rich");
    EXPECT_EQ(scene->meshes->size(), 3u);
  }
  EXPECT_EQ(readFile("data"), "not a folder");
  // The three entries are zun.pak, the file "data" and Demo.log; a twin or a temporary file
  // written beside them would be a fourth.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
  EXPECT_EQ(readFile("Demo.log").find(".kv3"), std::string::npos);
}

TEST_F(SceneLoadingTest, AFileWithoutCamerasGivesAnEmptyViewerList) {
  AseScene scene;
  scene.meshes.push_back(aseBox("Box", 1, 1, 1));
  writeAseFile(scene, "data/box.ase");
  auto loaded = loadScene("data\\box");
  // The list must be present but empty, which differs from an unset optional: code that walks the
  // viewers can dereference it without a test. The ASSERT guards the dereference on the next line.
  ASSERT_TRUE(loaded->viewers.has_value());
  EXPECT_TRUE(loaded->viewers->empty());
  ASSERT_TRUE(loaded->lights.has_value());
  EXPECT_TRUE(loaded->lights->empty());
}

// The show's archive alone: the first load reads the text from the archive and writes the twin
// as a loose file, the second reads that twin.
TEST_F(SceneLoadingTest, TheShowsArchiveLoadsFromTextThenFromTheTwin) {
  pakExit();
  // copy_file without options throws if the target exists, so the test folder must not hold a
  // zun.pak yet.
  fs::copy_file(fs::path(ZUN_BINARY_DIR) / "play" / "zun.pak", "zun.pak");
  pakInit("zun.pak");
  // The choice is checked before the load because that load writes the twin and changes the
  // answer.
  EXPECT_EQ(chooseSceneForm("data\\demo").form, SceneForm::text);
  auto first = loadScene("data\\demo");
  ASSERT_TRUE(fs::exists("data/demo.kv3"));
  const SceneFormChoice second = chooseSceneForm("data\\demo");
  EXPECT_EQ(second.form, SceneForm::twin) << second.reason;
  sceneFileReset();
  textureManagerReset();
  auto fromTwin = loadScene("data\\demo");
  expectSameScene(*first, *fromTwin);
  // Two empty scenes would also compare equal, so this makes sure that there was something to
  // compare.
  EXPECT_GT(first->meshes->size(), 1u);
}

}  // namespace
