// The developer keys: the beat grid, each key in a running show on the system timer, and the
// keys through the X server to the real player (with --dev and without).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assets/demo_clock.h"
#include "assets/sound.h"
#include "base/quit_flag.h"
#include "platform/timer.h"
#include "shell/dev_keys.h"
#include "shell/frame_loop.h"
#include "shell/show_position.h"
#include "tests/shell/player_fixture.h"
#include "tests/shell/x11_key_events.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_bytes.h"
#include "timeline/part_dispatcher.h"

namespace {

// A time is turned into a fractional beat number, moved by whole beats and turned back. In
// `slowing`, 1.25 lies halfway through beat 1 and lands halfway through beat 2, at 1.625. Outside
// the ticks the nearest interval goes on: 1.75 plus one beat of 0.25 s is 2.0, and `even` goes
// back from 0 to -0.5, since holding the time at 0 is left to the key.
TEST(DevKeyBeats, OneBeatOnTheGridOfTheTicksKeepingThePlaceWithinTheBeat) {
  const std::vector<double> even = {0.0, 0.5, 1.0, 1.5};
  const std::vector<double> slowing = {0.0, 1.0, 1.5, 1.75};
  const std::vector<double> shuffled = {1.5, 0.0, 1.0, 0.5, 1.0};
  const struct {
    // A reference, so the tick lists must be named variables that outlive the table.
    const std::vector<double>& ticks;
    float t;
    int beats;
    float expected;
  } cases[] = {
      {even, 0.5f, 1, 1.0f},     {even, 0.5f, -1, 0.0f},  {even, 0.75f, 1, 1.25f},
      {even, 1.5f, 1, 2.0f},     {even, 3.0f, -1, 2.5f},  {even, 0.0f, -1, -0.5f},
      {slowing, 1.0f, 1, 1.5f},  {slowing, 1.5f, -1, 1.0f}, {slowing, 1.25f, 1, 1.625f},
      {slowing, 0.5f, 2, 1.625f}, {slowing, 1.75f, 1, 2.0f}, {shuffled, 0.5f, 1, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << ", " << c.beats << " beats");
    const std::optional<float> to = beatsFrom(c.ticks, c.t, c.beats);
    ASSERT_TRUE(to);
    EXPECT_NEAR(*to, c.expected, 1e-6);
  }
  // A beat needs two different finite ticks; a repeated tick or a NaN does not count as the
  // second.
  EXPECT_FALSE(beatsFrom({}, 1.0f, 1));
  EXPECT_FALSE(beatsFrom({3.0}, 1.0f, 1));
  EXPECT_FALSE(beatsFrom({2.0, 2.0, NAN}, 1.0f, 1));
}

// Every run of the recording function: the part's name (its one parameter) and local time.
std::vector<std::string> runs;
// Rounding to whole seconds lets the tests compare exact strings; a half goes away from zero, so
// 2.5 is recorded as 3.
void record(Scene*, float localTime, void** values) {
  runs.push_back(std::string(static_cast<char*>(values[0])) + "@" +
                 std::to_string(static_cast<int>(std::lround(localTime))));
}

std::uint32_t now = 0;  // milliseconds of the scripted timer

// The scene and function named here must be the ones SetUp registers, or loading the project ends
// the program. The third argument is a length, not an end time.
ProjectBytes& recordingPart(ProjectBytes& f, const char* name, double pos, double length) {
  return f.part(name, pos, length, 0, 1)
      .call("SceneA", "record", 1)
      .parameter("name", 4, 0.0, {}, -1000.0, 1000.0, name);
}

// A whole show in one process: `now` drives the clock, the clock picks the parts, and the parts
// write to `runs`. The loop, position, sound and clock are shared by the process, so SetUp resets
// them before building the show and TearDown resets what the keys may have moved.
class DevKeysTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    frameLoopReset();
    showPositionReset();
    soundReset();
    clockReset();
    setNoSound(true);
    // Set back before the clock starts, so that show time 0 is timer time 0 and `now` reads
    // directly as show milliseconds until the first seek or pause.
    now = 0;
    setTimeSource([] { return now; });
    runs.clear();
    openTestWindow();
    auto* scene = new Scene;
    scene->setName("SceneA");
    scene->registerFunction(record, "record");
    setDispatcher(new PartDispatcher);
    // The scene goes in before the project is loaded, because loading looks up each call's scene
    // by name and exits when it is not found.
    dispatcher()->addScene(scene);
    // A beat every 0.5 s; parts a (0 to 10 s), b (10 to 20 s), c (20 to 60 s).
    ProjectBytes f;
    // The first argument is the number of parts and must match the recordingPart calls that
    // follow.
    f.tickedHeader(3, 0.0, 60.0, "", {0.0, 0.5, 1.0, 1.5, 2.0});
    recordingPart(f, "a", 0.0, 10.0);
    recordingPart(f, "b", 10.0, 10.0);
    recordingPart(f, "c", 20.0, 40.0);
    writeFile("test.kvp", f.bytes);
    dispatcher()->loadProject("test.kvp");
    dispatcher()->runPartsBeforeStart();
    clockStart();
  }
  void TearDown() override {
    setTimeSource(nullptr);
    devKeysReset();
    showPositionReset();
    frameLoopReset();
    clockReset();
    ScratchDirTest::TearDown();
  }

  // One frame at the scripted time; the parts that ran in it.
  std::vector<std::string> frame() {
    runs.clear();
    runFrame();
    std::vector<std::string> ran = runs;
    runs.clear();
    return ran;
  }

  // The key, what it printed, and the parts its catch-up ran.
  std::string press(DevKey key) {
    // Cleared before the key only: what the catch-up ran stays in `runs` for the test to look at,
    // until the next press or frame.
    runs.clear();
    ::testing::internal::CaptureStdout();
    devKey(key);
    return ::testing::internal::GetCapturedStdout();
  }
};

using Runs = std::vector<std::string>;

}  // namespace

// Follows one show through a chain of seeks, so each expected time builds on the one before. `now`
// stands still during most of them: what moves the show is the clock's offset, not the timer.
TEST_F(DevKeysTest, SeeksMoveClockAndPartsTogetherAndCatchUpWhatHasEnded) {
  EXPECT_EQ(frame(), (Runs{"a@0"}));
  now = 3000;
  EXPECT_EQ(frame(), (Runs{"a@3"}));
  EXPECT_EQ(press(DevKey::forward), "dev: 5 s on at 8.00 s\n");
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(frame(), (Runs{"a@8"}));
  EXPECT_NEAR(clockFrameTime(), 0.01, 1e-6) << "a seek reports a first frame's time";
  press(DevKey::forward);
  press(DevKey::forward);
  EXPECT_EQ(press(DevKey::forward), "dev: 5 s on at 23.00 s\n");
  // The presses went to 13, 18 and 23 s. The list was emptied before the last one and still has a,
  // which ended long before: a seek runs again everything that is over at the new time, not just
  // what it jumped across.
  EXPECT_EQ(runs, (Runs{"a@5", "b@5"})) << "the ended parts ran once, at their midpoints";
  EXPECT_EQ(frame(), (Runs{"c@3"}));
  EXPECT_EQ(press(DevKey::back), "dev: 5 s back at 18.00 s\n");
  EXPECT_EQ(runs, (Runs{"a@5"}));
  EXPECT_EQ(frame(), (Runs{"b@8"})) << "the cursor went back with the time";
  now = 4000;
  EXPECT_EQ(frame(), (Runs{"b@9"}));

  // The ticks stop at 2.0 s, so at 19 s the grid is carried on from their last interval of 0.5 s.
  EXPECT_EQ(press(DevKey::beatForward), "dev: one beat on at 19.50 s\n");
  EXPECT_EQ(press(DevKey::beatBack), "dev: one beat back at 19.00 s\n");
  // From 19 s these go to 14, 9, 4, 0 and 0, so the press after them starts at 0 already.
  for (int i = 0; i < 5; ++i) press(DevKey::back);
  EXPECT_EQ(press(DevKey::back), "dev: 5 s back at 0.00 s\n") << "not before 0";
  EXPECT_EQ(frame(), (Runs{"a@0"}));
  // Twelve steps of 5 s reach the end at 60 s exactly; the thirteenth has nowhere to go.
  for (int i = 0; i < 12; ++i) press(DevKey::forward);
  EXPECT_EQ(press(DevKey::forward), "dev: 5 s on at 60.00 s\n") << "not past the end";
  frame();
  EXPECT_EQ(quitFlag(), 1) << "the end ends the show, as ever";
}

// The timer runs on from 2 s to 9.5 s during the pause, but the show resumes from where it was
// held, moved only by the seek: at 10.5 s on the timer it is one second past 7.
TEST_F(DevKeysTest, PauseHoldsMusicClockAndPartsUntilPressedAgain) {
  now = 2000;
  frame();
  EXPECT_EQ(press(DevKey::pause), "dev: paused at 2.00 s\n");
  EXPECT_TRUE(showPaused());
  now = 9000;
  EXPECT_EQ(frame(), (Runs{"a@2"}));
  EXPECT_EQ(clockFrameTime(), 0.0);
  EXPECT_EQ(press(DevKey::forward), "dev: 5 s on at 7.00 s\n") << "a seek keeps the pause";
  now = 9500;
  EXPECT_EQ(frame(), (Runs{"a@7"}));
  EXPECT_EQ(press(DevKey::pause), "dev: playing at 7.00 s\n");
  now = 10500;
  EXPECT_EQ(frame(), (Runs{"a@8"}));
}

TEST_F(DevKeysTest, HomeGoesBackToWhereTheShowBegan) {
  now = 5000;
  frame();
  EXPECT_EQ(press(DevKey::restart), "dev: restarted at 0.00 s\n");
  // Home goes to the start offset, not to 0. Since 12 s lies inside b, the part a is over and gets
  // its catch-up run.
  setShowStart(*dispatcher(), 12.0f);
  EXPECT_EQ(clockStartOffset(), 12.0f);
  EXPECT_EQ(press(DevKey::restart), "dev: restarted at 12.00 s\n");
  EXPECT_EQ(runs, (Runs{"a@5"}));
  EXPECT_EQ(frame(), (Runs{"b@2"}));
}

TEST_F(DevKeysTest, F5ReadsTheProjectAgainAtTheSameTimeAndABrokenOneEndsTheProgram) {
  now = 12000;
  EXPECT_EQ(frame(), (Runs{"b@2"}));
  Scene* scene = dispatcher()->scenes[0];
  ProjectBytes f;
  f.tickedHeader(2, 0.0, 40.0, "", {});
  recordingPart(f, "early", 0.0, 5.0);
  recordingPart(f, "late", 5.0, 35.0);
  writeFile("test.kvp", f.bytes);
  // The time stays at 12 s and the new parts are caught up to it: `early` has ended and runs at
  // its midpoint 2.5, recorded as 3, while `late` is 7 s in at the next frame.
  EXPECT_EQ(press(DevKey::reload), "dev: test.kvp read again at 12.00 s\n");
  EXPECT_EQ(runs, (Runs{"early@3"}));
  // Reading again replaces the parts, the total time and the ticks, but keeps the registered
  // scenes, so their functions can still be found.
  EXPECT_EQ(dispatcher()->scenes[0], scene);
  EXPECT_EQ(dispatcher()->totalTime, 40.0f);
  EXPECT_EQ(frame(), (Runs{"late@7"}));
  EXPECT_EQ(press(DevKey::beatForward), "dev: no ticks in the project to step by at 12.00 s\n");

  ProjectBytes broken;
  broken.header(1).part("x", 0.0, 5.0, 0, 1).call("SceneNope", "record", 0);
  writeFile("test.kvp", broken.bytes);
  // The reload exits, so it runs in the death test's child process and the dispatcher here is left
  // as it was for TearDown.
  EXPECT_EXIT(devKey(DevKey::reload), ::testing::ExitedWithCode(255), "Scene SceneNope not found");
}

// Through the X server to the real player: GLUT's special keys and Shift reach the keys.
class DevKeysPlayerTest : public PlayerTest {
 protected:
  // The window is found by title and size. A failed ASSERT returns from this helper only, not from
  // the test that called it.
  void press(int width, int height, TestKey key, bool shift = false) {
    ASSERT_TRUE(sendKeyToWindow("Zun by Vantrel", width, height, key, 8000, shift))
        << "the player's window never appeared";
  }
};

TEST_F(DevKeysPlayerTest, WithDevTheKeysPlayTheShowAndStartBeginsItLater) {
  writeLights();
  // Ten minutes, so that no slow start or slow key ends the show before the keys are through.
  buildProject(R"({"version": "0.17", "startTime": 0, "totalTime": 600, "parts": [)"
               R"({"name": "silence", "pos": 0, "length": 600, "calls": []}]})");
  // Sizes no other test uses, so the keys go to this player's window only.
  const pid_t pid = startPlayer({"--batch", "--windowed", "--no-sound", "--mode", "326x242:32",
                                 "--dev", "--start", "4"});
  ASSERT_GT(pid, 0);
  press(326, 242, TestKey::right);
  press(326, 242, TestKey::right, true);
  press(326, 242, TestKey::space);
  press(326, 242, TestKey::space);
  press(326, 242, TestKey::home);
  press(326, 242, TestKey::f5);
  press(326, 242, TestKey::escape);
  ASSERT_EQ(waitPlayer(pid, 8000), 0) << playerErrors();
  const std::string out = playerOutput();
  const char* lines[] = {"dev: 5 s on at ", "dev: no ticks in the project to step by at ",
                         "dev: paused at ", "dev: playing at ", "dev: restarted at 4.00 s\n",
                         "dev: test.kvp read again at "};
  std::size_t at = 0;
  for (const char* line : lines) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in\n" << out;
  }

  EXPECT_EQ(play("--start 600"), 255) << "the show lasts 600 s";
  EXPECT_NE(errors.find("Error: Starting after end!"), std::string::npos) << errors;
}

TEST_F(DevKeysPlayerTest, WithoutDevOnlyEscapeDoesAnything) {
  writeLights();
  writeFile("data/font.raw", fontBytes(patternLit));
  const pid_t pid =
      startPlayer({"--batch", "--windowed", "--no-sound", "--stats", "--mode", "330x246:32"});
  ASSERT_GT(pid, 0);
  press(330, 246, TestKey::space);
  press(330, 246, TestKey::right);
  // Once the player has read its project, replace it with one that would end the player if
  // it were read again: F5 must not read it.
  for (int waited = 0; waited < 8000; waited += 20) {
    if (readFile(dir / "Demo.log").find("project file successfully parsed\n") != std::string::npos)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  writeFile("test.kvp", "0.16\n");
  press(330, 246, TestKey::f5);
  press(330, 246, TestKey::home);
  press(330, 246, TestKey::escape);
  // Exit status 0 shows that F5 left the broken project alone and that Escape ended the run.
  EXPECT_EQ(waitPlayer(pid, 8000), 0) << playerErrors();
  const std::string out = playerOutput();  // with --stats in batch mode: the frame-time report
  EXPECT_EQ(out.find("dev:"), std::string::npos) << out;
  EXPECT_EQ(out.rfind("frame-time report: ", 0), 0u) << out;
}
