// The music set-up and the demo clock against a scripted audio library: every call is
// recorded, any one can fail, and positions come from a script.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "assets/sound.h"
#include "base/report.h"
#include "platform/timer.h"
#include "tests/assets/archive_builder.h"
#include "tests/support/test_support.h"

namespace {

// 44100 samples a second, 2 channels and 2 bytes a sample make 176400 bytes, so the default length
// of 441000 is 2.5 seconds.
constexpr std::uint32_t kBytesPerSecond = 44100 * 2 * 2;

struct FakeAudio {
  std::vector<std::string> calls;
  std::string failing;  // the call that fails
  int device = 0;
  std::uint32_t frequency = 0;
  std::string fileName;
  std::uint32_t offset = 0;
  // Starts at a value that no test expects, so a seek to 0 can be told from no seek at all.
  std::uint32_t seekTo = 0xFFFFFFFF;
  std::uint32_t length = 441000;  // 2.5 s of 44100 Hz 16-bit stereo
  // Handed out one per position read. After the last one it is repeated, and with none scripted
  // the position is 0.
  std::vector<std::uint32_t> positions;
  std::size_t nextPosition = 0;
};

// Globals, because the functions in the table below capture nothing and can reach their script in
// no other way.
FakeAudio fake;
std::uint32_t now = 0;  // milliseconds of the scripted timer

// Records the call before it decides, so a failing call is listed too and is the last entry when
// the set-up stops there.
bool fails(const char* call) {
  fake.calls.push_back(call);
  return fake.failing == call;
}

// The entries follow the order of the members of AudioCalls and must be kept in step with it. Most
// report success as true and therefore negate fails(); a stream signals failure with 0, the flags
// with their own value and the version by being a different one. The length and position reads are
// recorded but cannot be made to fail.
const AudioCalls kFakeAudio = {
    [] { return fails("getVersion") ? 0x70000u : kAudioVersion; },
    [](int device, std::uint32_t frequency) {
      fake.device = device;
      fake.frequency = frequency;
      return !fails("init");
    },
    [] { return !fails("start"); },
    [](const char* name, std::uint32_t offset) -> AudioStream {
      fake.fileName = name;
      fake.offset = offset;
      return fails("streamCreateFile") ? 0 : 7;
    },
    [](AudioStream, std::uint32_t* frequency) {
      *frequency = 44100;
      return !fails("channelGetAttributes");
    },
    [](AudioStream) { return fails("channelGetFlags") ? kAudioFlagsFailed : 0u; },
    [](AudioStream) {
      fake.calls.push_back("streamGetLength");
      return fake.length;
    },
    [](AudioStream, std::uint32_t position) {
      fake.seekTo = position;
      return !fails("channelSetPosition");
    },
    [](AudioStream) { return !fails("streamPlay"); },
    [](AudioStream) {
      fake.calls.push_back("channelGetPosition");
      if (fake.positions.empty()) return 0u;
      // With two positions scripted, four reads give the first, then the second three times.
      const std::size_t i = std::min(fake.nextPosition++, fake.positions.size() - 1);
      return fake.positions[i];
    },
    [] { return !fails("stop"); },
    [](AudioStream) { return !fails("streamFree"); },
    [] { return !fails("free"); },
};

// Compared as a whole, so both the order and the absence of further calls are fixed.
const std::vector<std::string> kSetUpCalls = {
    "getVersion",      "init",           "start",
    "streamCreateFile", "channelGetAttributes", "channelGetFlags",
    "streamGetLength", "channelSetPosition", "streamPlay"};

class SoundTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    restart();
    setTimeSource([] { return now; });
  }
  // The time source is taken away last, after the sound and the clock that may use it have been
  // reset.
  void TearDown() override {
    soundReset();
    clockReset();
    setTimeSource(nullptr);
    ScratchDirTest::TearDown();
  }
  // Also used inside loops to give every case a fresh start. The reset comes before fake is
  // replaced, so calls that it may record do not show up in the next case.
  static void restart() {
    soundReset();
    clockReset();
    fake = FakeAudio{};
    now = 0;
    soundUseAudio(&kFakeAudio);
  }
  // What the start-up does with a project that names `music` and starts at `offset`.
  static std::string startMusic(const char* music, float offset) {
    ::testing::internal::CaptureStderr();
    setNoSound(false);
    // The offset has to be set before the music starts, since the seek in the stream is derived
    // from it.
    clockSetStartOffset(offset);
    soundInit(music);
    soundStart();
    clockStart();
    return ::testing::internal::GetCapturedStderr();
  }
  // Expects a clock that was started at the present value of now. 2500 ms and then 40 ms are
  // added, and the clock must show exactly that on top of the offset.
  static void expectTimerMode(float offset) {
    now += 2500;
    clockUpdate();
    const std::size_t callsBefore = fake.calls.size();
    EXPECT_FLOAT_EQ(clockTime(), offset + 2.5f);
    now += 40;
    clockUpdate();
    EXPECT_FLOAT_EQ(clockTime(), offset + 2.54f);
    EXPECT_EQ(fake.calls.size(), callsBefore) << "the timer needs no audio calls";
  }
};

}  // namespace

TEST_F(SoundTest, SetUpMakesTheDesignedCallsAndPlaysFromTheStart) {
  setShowStats(true);
  writeFile("music.ogg", "sound");
  EXPECT_EQ(startMusic("music.ogg", 0.0f), "");
  EXPECT_EQ(fake.calls, kSetUpCalls);
  // -1 stands for the default output device in BASS.
  EXPECT_EQ(fake.device, -1);
  EXPECT_EQ(fake.frequency, 44100u);
  EXPECT_EQ(fake.fileName, "music.ogg");
  EXPECT_EQ(fake.offset, 0u);
  EXPECT_EQ(fake.seekTo, 0u);
  EXPECT_TRUE(musicPlays());
  EXPECT_FLOAT_EQ(songLength(), 2.5f);
  // Forgets the set-up calls, so the comparison shows only the shutdown: output first, then the
  // stream, then the library.
  fake.calls.clear();
  soundStop();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"stop", "streamFree", "free"}));
  EXPECT_EQ(readFile("Demo.log"),
            "opening sound file music.ogg from physical file\ndestroying sound\n");
}

TEST_F(SoundTest, MusicIsALooseFileFirstThenAnArchiveEntryStreamedInPlace) {
  const std::vector<ArchiveEntry> entries = {{"data\\font.raw", "font"},
                                             {"data\\music.ogg", "archived sound"}};
  writeFile("zun.pak", buildArchive(entries));
  pakInit("zun.pak");
  setShowStats(true);
  EXPECT_EQ(startMusic("data\\MUSIC.ogg", 0.0f), "");
  // The library is given the archive itself and the place of the entry in it, so the music is not
  // unpacked first.
  EXPECT_EQ(fake.fileName, "zun.pak");
  EXPECT_EQ(fake.offset, dataOffset(entries, 1));
  EXPECT_TRUE(musicPlays());
  EXPECT_EQ(readFile("Demo.log"), "opening sound file data\\MUSIC.ogg from pak_file (index 0)\n");

  writeFile("Data/Music.ogg", "loose sound");  // made on a system that ignores letter case
  restart();
  EXPECT_EQ(startMusic("data\\music.ogg", 0.0f), "");
  // The path passed on has the spelling found on disk, not the one in the project, because the
  // library opens the file by itself.
  EXPECT_EQ(fake.fileName, "Data/Music.ogg") << "a loose file wins over the entry";
  EXPECT_EQ(fake.offset, 0u);
  pakExit();
}

TEST_F(SoundTest, MusicNamedOutsideTheDataRootIsNotFound) {
  std::filesystem::create_directory("root");
  writeFile("outside.ogg", "sound");
  std::filesystem::current_path("root");
  for (const char* name : {"..\\outside.ogg", "../outside.ogg"}) {
    SCOPED_TRACE(name);
    restart();
    pakInit("zun.pak");
    EXPECT_EQ(startMusic(name, 0.0f), "Warning: Sound file not found!\nDisabling sound\n");
    // The name is looked up only after the output was started, so a refused name leaves the three
    // calls before it and no stream.
    EXPECT_EQ(fake.calls.back(), "start") << "no stream is created";
    pakExit();
  }
  const std::string absolute = (dir / "outside.ogg").string();
  restart();
  EXPECT_EQ(startMusic(absolute.c_str(), 0.0f),
            "Warning: Sound file not found!\nDisabling sound\n");
}

TEST_F(SoundTest, EveryFailingStepWarnsOnceStopsThereAndLeavesTheTimer) {
  const struct {
    const char* call;
    const char* text;
  } cases[] = {
      {"getVersion", "Wrong BASS version, must be 0.8\nDisabling sound"},
      {"init", "Couldn't initialize BASS!\nDisabling sound"},
      {"start", "Couldn't start BASS output!\nDisabling sound"},
      {"streamCreateFile", "BASS stream couldn't be opened!\nDisabling sound"},
      {"channelGetAttributes", "BASS attributes failed!\nDisabling sound"},
      {"channelGetFlags", "BASS flags failed!\nDisabling sound"},
      {"streamPlay", "BASS play failed!\nDisabling sound"},
  };
  writeFile("music.ogg", "sound");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    restart();
    fake.failing = c.call;
    // The timer is far from 0 when the clock starts, so the time has to come from the difference:
    // 5000 to 7500 ms with an offset of 1 gives 3.5 s.
    now = 5000;
    EXPECT_EQ(startMusic("music.ogg", 1.0f), std::string("Warning: ") + c.text + "\n");
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls.back(), c.call) << "nothing runs after the failing step";
    EXPECT_FALSE(musicPlays());
    expectTimerMode(1.0f);
    // With the list emptied, any release call made by soundStop would stand out.
    fake.calls.clear();
    soundStop();
    EXPECT_TRUE(fake.calls.empty()) << "nothing is released when the music does not play";
  }
}

TEST_F(SoundTest, MissingMusicGivesOneWarningAndTheTimer) {
  pakInit("zun.pak");  // no archive either
  now = 1000;
  EXPECT_EQ(startMusic("data\\nothere.ogg", 3.0f),
            "Warning: Sound file not found!\nDisabling sound\n");
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"getVersion", "init", "start"}));
  EXPECT_FALSE(musicPlays());
  expectTimerMode(3.0f);
  pakExit();
}

TEST_F(SoundTest, NoSoundOrNoMusicMakesNoAudioCallsAndNoWarning) {
  writeFile("music.ogg", "sound");
  for (const bool projectNamesMusic : {true, false}) {
    SCOPED_TRACE(projectNamesMusic);
    restart();
    now = 700;
    ::testing::internal::CaptureStderr();
    setNoSound(projectNamesMusic);  // ticked "No sound", or a project without music
    clockSetStartOffset(12.0f);
    // The second round never calls soundInit, yet soundStart and clockStart must work without it.
    if (projectNamesMusic) soundInit("music.ogg");
    soundStart();
    clockStart();
    clockUpdate();
    EXPECT_FLOAT_EQ(clockTime(), 12.0f);
    EXPECT_NEAR(clockFrameTime(), 0.01, 1e-6);
    expectTimerMode(12.0f);
    soundStop();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fake.calls.empty());
  }
}

TEST_F(SoundTest, TimerModeStartsAtTheOffsetAndFollowsWallTime) {
  clockSetStartOffset(4.0f);
  now = 10000;
  clockStart();
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 4.0f);
  // The first update has no earlier frame to measure from and reports a fixed 0.01 s. From the
  // second on it is the real distance, here 2.5 s.
  EXPECT_NEAR(clockFrameTime(), 0.01, 1e-6);
  now = 12500;
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 6.5f);
  EXPECT_NEAR(clockFrameTime(), 2.5, 1e-6);
}

// Raw positions can stand still, jump or go back, and the clock must not follow blindly. The rows
// fit a limit of twice the previous advance, measured from the value last shown. In "steps" the
// repeated 8192 makes that advance 0, so 10240 is held at 8192, and 12288 passes. In "backwards" a
// reading behind the shown one moves the time on by 200 bytes instead of back.
TEST_F(SoundTest, PositionFilterAcceptsPlausibleAdvancesAndRepairsTheRest) {
  struct Reading {
    std::uint32_t raw;
    std::uint32_t filtered;
  };
  const struct {
    const char* name;
    std::vector<Reading> readings;
  } cases[] = {
      // The first reading is a jump from nothing: the first frame shows time 0.
      {"steps", {{2048, 0}, {4096, 4096}, {6144, 6144}, {8192, 8192}, {8192, 8192},
                 {10240, 8192}, {12288, 12288}}},
      {"backwards", {{0, 0}, {1000, 0}, {2000, 2000}, {3000, 3000}, {2500, 3200},
                     {2600, 3400}, {4400, 4400}}},
      // A jump takes the last good advance; the next reading is measured against the jump.
      {"jump", {{0, 0}, {1000, 0}, {2000, 2000}, {3000, 3000}, {4000, 4000},
                {9000, 5000}, {9500, 9500}, {10500, 10500}}},
      // Twice a huge jump wraps in 32 bits, so even a small advance after it is rejected.
      {"32-bit", {{0, 0}, {1000, 0}, {2000, 2000}, {3000, 3000}, {0x80000BB8u, 4000},
                  {4500, 5000}, {5400, 5400}}},
  };
  writeFile("music.ogg", "sound");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    ASSERT_EQ(startMusic("music.ogg", 0.0f), "");
    for (const Reading& r : c.readings) fake.positions.push_back(r.raw);
    float before = 0.0f;
    for (std::size_t i = 0; i < c.readings.size(); ++i) {
      SCOPED_TRACE(i);
      fake.calls.clear();
      clockUpdate();
      // Each update reads the position once and the length once; a second read would use up the
      // script twice as fast.
      EXPECT_EQ(fake.calls, (std::vector<std::string>{"channelGetPosition", "streamGetLength"}));
      // Position over length times the 2.5 s of the song, so 4096 bytes give about 0.0232 s. The
      // next check gets the same time from the byte rate instead.
      const float expected = static_cast<float>(c.readings[i].filtered / 441000.0 * 2.5);
      EXPECT_FLOAT_EQ(clockTime(), expected);
      EXPECT_NEAR(clockTime(), c.readings[i].filtered / double(kBytesPerSecond), 1e-6);
      EXPECT_NEAR(clockFrameTime(), i == 0 ? 0.01 : double(expected - before), 1e-6);
      before = expected;
    }
  }
}

TEST_F(SoundTest, AfterTheSeekToTheOffsetTheSecondUpdateFollowsTheMusic) {
  writeFile("music.ogg", "sound");
  ASSERT_EQ(startMusic("music.ogg", 1.0f), "");
  EXPECT_EQ(fake.seekTo, kBytesPerSecond) << "1 s into a 2.5 s stream";
  // The first reading is an advance of 176400 from nothing and is held at 0. The second, 178448,
  // is less than twice that advance and is accepted.
  fake.positions = {kBytesPerSecond, kBytesPerSecond + 2048, kBytesPerSecond + 4096};
  clockUpdate();
  EXPECT_EQ(clockTime(), 0.0f) << "the jump from 0 to the offset is held back once";
  EXPECT_NEAR(clockFrameTime(), 0.01, 1e-6);
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), (kBytesPerSecond + 2048) / float(kBytesPerSecond));
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), (kBytesPerSecond + 4096) / float(kBytesPerSecond));
  EXPECT_NEAR(clockFrameTime(), 2048.0 / kBytesPerSecond, 1e-6);
}

TEST_F(SoundTest, SeekStaysInsideTheStream) {
  writeFile("music.ogg", "sound");
  // The offset becomes a byte position and is kept between 0 and the length: 0.1 s times 176400 is
  // 17640, and 9 s in a song of 2.5 s ends at 441000.
  const struct {
    float offset;
    std::uint32_t length;
    std::uint32_t seekTo;
  } cases[] = {
      {0.1f, 88200, 17640},
      {0.00001f, 176400, 1},     // 1.764 bytes: truncated, not rounded
      {-3.0f, 441000, 0},        // before the start
      {9.0f, 441000, 441000},    // past the end: the stream is over
      {1.0f, 0, 0},              // an empty stream has no length to divide by
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    restart();
    fake.length = c.length;
    ASSERT_EQ(startMusic("music.ogg", c.offset), "");
    EXPECT_EQ(fake.seekTo, c.seekTo);
    clockUpdate();
    // No positions are scripted, so the stream reports 0 whatever the seek was, and the clock
    // shows that.
    EXPECT_EQ(clockTime(), 0.0f);
  }
}

// The developer keys' pause and seek: music and clock move together, by the designed calls.
TEST_F(SoundTest, PauseAndSeekMoveTheMusicAndTheClockTogether) {
  writeFile("music.ogg", "sound");
  ASSERT_EQ(startMusic("music.ogg", 0.0f), "");
  // The order of the readings is part of the test. Three go to the first updates, one to the hold
  // and one to the release, then 7048 to an update. Each jump takes one, 352800 and 88200, and the
  // update after it takes the next. A change in how often the clock reads shifts everything behind
  // it.
  fake.positions = {0, 2048, 4096, 5000, 5000, 7048, 352800, 354848, 88200, 90248};
  for (int i = 0; i < 3; ++i) clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 4096.0f / kBytesPerSecond);

  fake.calls.clear();
  soundPause(true);
  clockHold(true);  // takes where the music stopped
  EXPECT_EQ(fake.calls,
            (std::vector<std::string>{"stop", "channelGetPosition", "streamGetLength"}));
  EXPECT_FLOAT_EQ(clockTime(), 5000.0f / kBytesPerSecond);
  fake.calls.clear();
  clockUpdate();
  clockUpdate();
  EXPECT_TRUE(fake.calls.empty()) << "a held clock asks nothing";
  EXPECT_FLOAT_EQ(clockTime(), 5000.0f / kBytesPerSecond);
  EXPECT_EQ(clockFrameTime(), 0.0);
  soundPause(false);
  clockHold(false);
  EXPECT_EQ(fake.calls.front(), "start");
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 7048.0f / kBytesPerSecond) << "on from the paused place, no lag";

  // The music is moved before the clock, so that the position the clock takes up in its jump is
  // already the new one.
  soundSeek(2.0f);
  EXPECT_EQ(fake.seekTo, 2 * kBytesPerSecond);
  clockJumpTo(2.0f);
  EXPECT_FLOAT_EQ(clockTime(), 2.0f);
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 354848.0f / kBytesPerSecond);
  EXPECT_NEAR(clockFrameTime(), 0.01, 1e-6) << "after a jump as after the first frame";

  soundSeek(0.5f);  // back
  EXPECT_EQ(fake.seekTo, kBytesPerSecond / 2);
  clockJumpTo(0.5f);
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 90248.0f / kBytesPerSecond) << "a backwards seek is no glitch";
  soundSeek(9.0f);
  EXPECT_EQ(fake.seekTo, fake.length) << "kept inside the stream";
}

TEST_F(SoundTest, OnTheTimerPauseHoldsTheTimeAndAJumpMovesIt) {
  setNoSound(true);
  clockSetStartOffset(1.0f);
  clockStart();
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 1.0f);
  now = 1500;
  soundPause(true);
  clockHold(true);
  EXPECT_TRUE(clockHeld());
  // No update ran since the time was 1.0, so the hold itself must read the timer: 1.0 + 1.5 s.
  EXPECT_FLOAT_EQ(clockTime(), 2.5f) << "held where it was when the key came";
  now = 4000;
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 2.5f);
  EXPECT_EQ(clockFrameTime(), 0.0);
  now = 5000;
  soundPause(false);
  clockHold(false);
  // The 3.5 s spent on hold are left out. Only the 500 ms since the release count, which gives
  // 3.0.
  now = 5500;
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 3.0f);
  soundSeek(10.0f);
  clockJumpTo(10.0f);
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 10.0f);
  EXPECT_NEAR(clockFrameTime(), 0.01, 1e-6);
  now = 6000;
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 10.5f);
  // The jump counts from the timer at this moment, 6000, so 250 ms later the time is 0.25 + 0.25.
  clockJumpTo(0.25f);
  now = 6250;
  clockUpdate();
  EXPECT_FLOAT_EQ(clockTime(), 0.5f);
  EXPECT_TRUE(fake.calls.empty()) << "no music, no audio calls";
}

// A capture: with the music set up, update k still shows offset + k / rate from the frame
// number alone, with no position read, whatever the timer does.
TEST_F(SoundTest, DrivenByTheFrameNumberTheClockReadsNeitherMusicNorTimer) {
  writeFile("music.ogg", "sound");
  ASSERT_EQ(startMusic("music.ogg", 62.0f), "");
  const FrameRate ntsc{24000, 1001};
  clockUseFrameRate(ntsc);
  const std::size_t callsBefore = fake.calls.size();
  for (std::int64_t k = 0; k <= 100000; ++k) {
    // A frame lasts about 41.7 ms at this rate but the timer moves only 7, so a clock that still
    // followed it would soon be wrong.
    now += 7;
    clockUpdate();
    // The clock advances in every round, but only each 997th and the last are compared.
    if (k % 997 && k != 100000) continue;
    // Exact equality is meant: the time is worked out from the frame number in double and rounded
    // once. Adding up frame lengths would collect errors over 100000 frames.
    EXPECT_EQ(clockTime(), static_cast<float>(62.0 + k * 1001.0 / 24000.0)) << k;
    EXPECT_EQ(clockFrameTime(), 1001.0 / 24000.0) << k;
    EXPECT_EQ(clockTimeAtFrame(k), clockTime()) << k;
  }
  EXPECT_EQ(fake.calls.size(), callsBefore);
  EXPECT_EQ(clockTime(), static_cast<float>(62.0 + 4170.833333333333));
}
