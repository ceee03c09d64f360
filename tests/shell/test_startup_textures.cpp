// The player end to end: the start-up's font, light textures and preload list, a few frames in
// batch mode, then the shutdown that deletes the textures.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <cstdlib>
#include <string>

#include "scenes/scene_helper_textures.h"
#include "tests/shell/x11_key_events.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace {

class PlayerStartupTest : public ScratchDirTest {
 protected:
  // The smallest project the player loads, compiled by zuntool from the checked-in JSON.
  void SetUp() override {
    ScratchDirTest::SetUp();
    const std::string build = std::string(ZUN_BINARY_DIR) + "/zuntool kvp build " +
                              ZUN_SOURCE_DIR + "/tests/fixtures/minimal_show.json test.kvp";
    ASSERT_EQ(std::system(build.c_str()), 0);
    writeSceneHelperTextures();
  }

  // What SceneHelper, the first scene, loads while it is constructed.
  void writeSceneHelperTextures() {
    auto write = [](std::string name) {
      name.replace(0, 5, "data/");  // "data\"
      writeFile(name + ".bmp", bmp24(TestImage(4, 4, Rgb{0, 128, 255})));
    };
    for (const char* logo : kSceneHelperLogoTextures) write(logo);
    for (const auto& pair : kSceneHelperWordTextures) {
      write(pair[0]);
      write(pair[1]);
    }
  }

  void writeLights(int count = 7) {
    for (int i = 1; i <= count; ++i)
      writeFile("data/light" + std::to_string(i) + ".bmp",
                bmp24(TestImage(4, 4, Rgb{255, 200, 0})));
  }

  // Runs the player on the scratch folder; the exit status, stderr in errors.
  int play(const std::string& options) {
    const std::string command = std::string(ZUN_BINARY_DIR) +
                                "/zun --batch --windowed --mode 640x480:32 --frames 3 --data " +
                                dir.string() + " " + options + " 2>" +
                                (dir / "stderr.txt").string();
    const int status = std::system(command.c_str());
    errors = readFile(dir / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string errors;
};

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
  EXPECT_EQ(log.substr(log.size() - 20), "destroying textures\n");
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
  const std::string zun = std::string(ZUN_BINARY_DIR) + "/zun";
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A size no other test uses, so the key goes to this player's window only.
    execl(zun.c_str(), "zun", "--batch", "--windowed", "--no-sound", "--mode", "322x238:32",
          "--data", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const bool sent = sendEscapeToWindow("Zun by Vantrel", 322, 238, 8000);
  int status = 0;
  pid_t ended = 0;
  // The project lasts 10 s; the Escape must end it well before that.
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(9))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(sent) << "the player's window never appeared";
  ASSERT_EQ(ended, pid) << "Escape did not end the show";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
