// The player end to end: the start-up's font, light textures and preload list, a few frames in
// batch mode, then the shutdown that deletes the textures.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/shell/player_fixture.h"
#include "tests/shell/x11_key_events.h"
#include "tests/support/picture_fixtures.h"

namespace {

class PlayerStartupTest : public PlayerTest {};

}  // namespace

TEST_F(PlayerStartupTest, PlaysWithTheLightTexturesAndWithoutStatsNeverReadsTheFont) {
  writeLights();
  EXPECT_EQ(play(""), 0) << errors;
  EXPECT_FALSE(std::filesystem::exists("Demo.log"));
}

TEST_F(PlayerStartupTest, WithStatsTheFontLightsAndPreloadListAreLoadedAndDestroyedAtTheEnd) {
  writeLights();
  writeFile("data/font.raw", fontBytes(patternLit));
  writeFile("data/sky.bmp", bmp24(TestImage(8, 8)));
  writeFile("used_textures.log", "data\\Sky 1\ndata\\light2 0\n");
  ASSERT_EQ(play("--stats"), 0) << errors;
  const std::string log = readFile("Demo.log");
  const std::size_t project = log.find("project file successfully parsed\n");
  const std::size_t light = log.find("mask file data\\light7_mask.bmp not found, cancelling\n");
  const std::size_t sky = log.find("preloading texture data\\Sky w/ wrap\n");
  const std::size_t again = log.find("preloading texture data\\light2\n");
  ASSERT_NE(project, std::string::npos) << log;
  ASSERT_NE(light, std::string::npos) << log;
  EXPECT_LT(project, light);
  ASSERT_NE(sky, std::string::npos) << log;
  ASSERT_NE(again, std::string::npos) << log;
  EXPECT_LT(light, sky);
  EXPECT_LT(sky, again);
  // The start-up's times, once it is through, before the first frame.
  const std::size_t timed = log.find("start-up: first frame at ");
  ASSERT_NE(timed, std::string::npos) << log;
  EXPECT_LT(again, timed);
  EXPECT_LT(log.find("start-up step SceneHelper "), timed);
  // The textures go after the scenes, at the end of the shutdown (the scene loader's scratch
  // track, which lives for the whole run, may still log its end after them).
  const std::size_t textures = log.rfind("destroying textures\n");
  ASSERT_NE(textures, std::string::npos) << log;
  EXPECT_GT(textures, log.rfind("destroying scene "));
  const std::string after = log.substr(textures + 20);
  EXPECT_TRUE(after.empty() || after == "    destroying anim\n") << after;
}

TEST_F(PlayerStartupTest, MissingStartUpFilesEndThePlayerWithTheirNames) {
  writeLights(6);
  std::filesystem::rename("test.kvp", "other.kvp");
  EXPECT_EQ(play(""), 255);
  EXPECT_NE(errors.find("Error: Project file test.kvp not found!"), std::string::npos) << errors;
  std::filesystem::rename("other.kvp", "test.kvp");

  EXPECT_EQ(play(""), 255);
  EXPECT_NE(errors.find("Error: Texture data\\light7.bmp not found"), std::string::npos) << errors;

  writeLights();
  EXPECT_EQ(play("--stats"), 255);
  EXPECT_NE(errors.find("Error: Font file data\\font.raw not found"), std::string::npos) << errors;

  writeFile("used_textures.log", "data\\missing 0\n");
  EXPECT_EQ(play(""), 255);
  EXPECT_NE(errors.find("Error: Texture data\\missing.bmp not found"), std::string::npos) << errors;
}

TEST_F(PlayerStartupTest, SceneHelperIsConstructedFirstAndTheProjectCallsIt) {
  writeLights();
  writeFile("data/font.raw", fontBytes(patternLit));
  writeFile("data/zun_substract.bmp", bmp24(TestImage(4, 4)));
  // A red fade, then the title logo over it, for the whole show.
  auto constant = [](const char* name, float value) {
    return std::string(R"({"name": ")") + name + R"(", "type": "constant", "const": )" +
           std::to_string(value) + "}";
  };
  const std::string fade = R"({"scene": "SceneHelper", "function": "fadeScreen", "parameters": [)" +
                           constant("r", 1) + ", " + constant("g", 0) + ", " + constant("b", 0) +
                           ", " + constant("a", 1) + "]}";
  const std::string logoCall =
      R"({"scene": "SceneHelper", "function": "drawZunLogo", "parameters": [)"
      R"({"name": "word", "type": "string", "string": "data\\presents01"}, )" +
      constant("x", 0) + ", " + constant("y", 0) + ", " + constant("size", 0.5f) + ", " +
      constant("flicker", 0.5f) + ", " + constant("alpha", 1) + ", " + constant("layers", 3) +
      ", " + constant("scale", 1.1f) + ", " + constant("fade", 0.5f) + "]}";
  writeFile("helper_show.json",
            R"({"version": "0.17", "startTime": 0, "totalTime": 10, "parts": [)"
            R"({"name": "title", "pos": 0, "length": 10, "calls": [)" +
                fade + ", " + logoCall + "]}]}");
  const std::string build =
      std::string(ZUN_BINARY_DIR) + "/zuntool kvp build helper_show.json test.kvp";
  ASSERT_EQ(std::system(build.c_str()), 0);
  ASSERT_EQ(play("--stats"), 0) << errors;
  const std::string log = readFile("Demo.log");
  const std::size_t logo = log.find("mask file data\\zun01_mask.bmp not found, cancelling\n");
  const std::size_t word = log.find("mask file data\\theend02_mask.bmp not found, cancelling\n");
  const std::size_t project = log.find("project file successfully parsed\n");
  ASSERT_NE(logo, std::string::npos) << log;
  ASSERT_NE(word, std::string::npos) << log;
  ASSERT_NE(project, std::string::npos) << log;
  EXPECT_LT(logo, word);
  EXPECT_LT(word, project);

  std::filesystem::remove("data/zun03.bmp");
  EXPECT_EQ(play(""), 255);
  EXPECT_NE(errors.find("Error: Texture data\\zun03.bmp not found"), std::string::npos)
      << errors;
}

TEST_F(PlayerStartupTest, EscapeInTheWindowEndsTheShowWithZeroBeforeItsEnd) {
  writeLights();
  // A size no other test uses, so the key goes to this player's window only.
  const pid_t pid = startPlayer({"--batch", "--windowed", "--no-sound", "--mode", "322x238:32"});
  ASSERT_GT(pid, 0);
  const bool sent = sendKeyToWindow("Zun by Vantrel", 322, 238, TestKey::escape, 8000);
  // The project lasts 10 s; the Escape must end it well before that.
  const int status = waitPlayer(pid, 5000);
  ASSERT_TRUE(sent) << "the player's window never appeared";
  EXPECT_EQ(status, 0) << "Escape did not end the show with 0\n" << playerErrors();
}

// A capture ends in order on Escape and on the close button alike: every frame it drew is a
// whole PNG file, and it says how many.
TEST_F(PlayerStartupTest, EscapeOrTheCloseButtonEndACaptureWithItsFramesWritten) {
  writeLights();
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close button" : "Escape");
    std::filesystem::remove_all("out");
    // 10 s at 1000 frames a second: far more than the test lets it draw.
    const pid_t pid =
        startPlayer({"--batch", "--mode", "326x242:32", "--fps", "1000", "--capture", "out"});
    ASSERT_GT(pid, 0);
    // Once the first frame is out: a window closed while the show loads ends with none. The
    // limit only keeps a player that never draws from hanging the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists("out/frame_000000.png") &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!std::filesystem::exists("out/frame_000000.png")) {
      waitPlayer(pid, 0);  // ends it
      FAIL() << "no frame within a minute\n" << playerErrors();
    }
    const bool sent = close ? sendCloseToWindow("Zun by Vantrel", 326, 242, 8000)
                            : sendKeyToWindow("Zun by Vantrel", 326, 242, TestKey::escape, 8000);
    const int status = waitPlayer(pid, 20000);
    ASSERT_TRUE(sent) << "the capture's window never appeared";
    EXPECT_EQ(status, 0) << playerErrors();
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator("out"))
      frames += entry.path().extension() == ".png";
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 10000);
    const std::string said = "zun: captured " + std::to_string(frames) + " frames";
    EXPECT_NE(playerOutput().find(said), std::string::npos) << playerOutput();
  }
}
