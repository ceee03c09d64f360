// Full screen on a display that cannot change its mode, and no display at all.

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/report.h"
#include "base/window_size.h"
#include "shell/window.h"
#include "tests/shell/player_fixture.h"
#include "tests/shell/x11_key_events.h"

namespace {

using FullScreenWindowTest = ScratchDirTest;

// The player's setup dialog: 192 x 125 dialog units of two pixels.
constexpr int kDialogWidth = 384;
constexpr int kDialogHeight = 250;

}  // namespace

TEST_F(FullScreenWindowTest, WithoutTheGameModeAWindowCoversTheScreenAndTheLogSaysSo) {
  static int argc = 1;
  static char name[] = "";
  static char* argv[] = {name, nullptr};
  const DisplayHold hold = holdDisplay();
  ASSERT_NE(hold.display, nullptr) << "no X display";
  setShowStats(true);
  openWindow(640, 480, 32, true, &argc, argv);
  if (inGameMode()) GTEST_SKIP() << "this display can change its mode; no fallback needed";
  const int width = glutGet(GLUT_SCREEN_WIDTH);
  const int height = glutGet(GLUT_SCREEN_HEIGHT);
  EXPECT_FALSE(inGameMode());
  EXPECT_EQ(windowWidth(), width);
  EXPECT_EQ(windowHeight(), height);
  for (int i = 0; i < 20 && glutGet(GLUT_WINDOW_WIDTH) != width; ++i) glutMainLoopEvent();
  EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), width);
  EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), height);
  EXPECT_EQ(glutGet(GLUT_WINDOW_X), 0);
  EXPECT_EQ(glutGet(GLUT_WINDOW_Y), 0);
  EXPECT_EQ(currentWindowTitle(), "Zun by Vantrel");
  const std::string log = readFile("Demo.log");
  EXPECT_EQ(log.find("game mode 640x480:32@60 not possible, playing in a full-screen window of " +
                     std::to_string(width) + "x" + std::to_string(height) + "\n"),
            0u)
      << log;
}

using FullScreenPlayerTest = PlayerTest;

TEST_F(FullScreenPlayerTest, FullScreenPlaysToTheFrameLimit) {
  writeLights();
  const pid_t pid = startPlayer({"--batch", "--fullscreen", "--no-sound", "--frames", "20"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitPlayer(pid, 20000), 0) << playerErrors();
  EXPECT_EQ(playerErrors(), "");
}

// What `make play` meets: the dialog, accepted with Return, plays full screen. Any option would
// skip the dialog, so the show is one that ends by itself after half a second.
TEST_F(FullScreenPlayerTest, TheDialogsDefaultsAcceptedWithReturnPlayTheShowToItsEnd) {
  writeLights();
  buildProject(R"({"version": "0.17", "startTime": 0, "totalTime": 0.5,)"
               R"( "parts": [{"name": "silence", "pos": 0, "length": 0.5, "calls": []}]})");
  const pid_t pid = startPlayer({});
  ASSERT_GT(pid, 0);
  const bool sent =
      sendKeyToWindow("Zun by Vantrel", kDialogWidth, kDialogHeight, TestKey::enter, 8000);
  const int status = waitPlayer(pid, 20000);
  ASSERT_TRUE(sent) << "the setup dialog never appeared";
  EXPECT_EQ(status, 0) << playerErrors();
  EXPECT_EQ(playerErrors(), "");
}

TEST_F(FullScreenPlayerTest, WithoutADisplayThePlayerEndsWithItsOwnMessage) {
  writeLights();
  struct Case {
    const char* display;  // null: DISPLAY unset
    const char* options;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "--batch", "Error: Cannot open display (DISPLAY is not set)\n"},
      {":65001", "--batch", "Error: Cannot open display :65001\n"},
      {":65001", "", "Error: Cannot open display :65001\n"},
  };
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display ? c.display : "unset") + " " + c.options);
    if (c.display)
      setenv("DISPLAY", c.display, 1);
    else
      unsetenv("DISPLAY");
    // Without --batch and any option, the setup dialog would be next: the display comes first.
    const std::string command = zunPath() + " " + c.options + " 2>" + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(readFile(dir / "err.txt"), c.message);
  }
  setenv("DISPLAY", saved.c_str(), 1);
}
