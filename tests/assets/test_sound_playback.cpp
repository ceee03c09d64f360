// The music through the real audio library, recorded by SDL's disk driver in real time.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "assets/sound.h"
#include "tests/assets/archive_builder.h"
#include "tests/support/test_support.h"
#include "tests/support/tone_support.h"

namespace {

using namespace std::chrono_literals;

// 44100 frames of two 16-bit channels, 4 bytes a frame: 176400 bytes are one second of music.
constexpr double kBytesPerSecond = 44100 * 2 * 2;

class SoundPlaybackTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    soundReset();
    clockReset();
    recording = dir / "out.raw";
    recordAudioTo(recording);
  }
  // Also runs after a failed ASSERT, so a test that left early with the music on is stopped here
  // before the next one starts.
  void TearDown() override {
    soundStop();
    audioFree();
    soundReset();
    clockReset();
    ScratchDirTest::TearDown();
  }
  std::filesystem::path recording;
};

std::size_t countOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search goes on one character after each hit, so overlapping matches count as well: "aa" is
  // found twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

struct PlaybackCase {
  const char* name;
  const char* music;  // as the project names it
  int format;
  bool inArchive;
};

}  // namespace

TEST_F(SoundPlaybackTest, MusicReachesTheDeviceIntactFromTheOffsetAndDrivesTheClock) {
  const PlaybackCase cases[] = {
      {"loose wav", "data\\music.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
      {"archived wav", "data\\music.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
      {"archived ogg", "data\\music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true},
  };
  constexpr float kOffset = 0.1f;
  // In bytes, as musicPosition counts them: 17640. The position is measured from the start of the
  // music, so it includes the part skipped by the offset.
  constexpr std::uint32_t kFrom = 4410 * 4;  // 0.1 s of a 0.5 s tone
  for (const PlaybackCase& c : cases) {
    SCOPED_TRACE(c.name);
    soundReset();
    clockReset();
    // The case before may have left the music in the other place; with both gone, the tone is
    // found just where this case puts it.
    std::filesystem::remove_all("data");
    std::filesystem::remove("zun.pak");
    // 22050 frames last 0.5 s. Begun at 0.1 s, 0.4 s remain, more than the loop's 25 sleeps of 10
    // ms, so the music should not run out while it is measured.
    writeTone("tone.snd", c.format, 44100, 2, 22050);
    if (c.inArchive) {
      writeFile("zun.pak", buildArchive({{"data\\other.raw", "other"},
                                         {c.music, readFile("tone.snd")}}));
    } else {
      writeFile("data/music.wav", readFile("tone.snd"));
    }
    pakInit("zun.pak");

    ::testing::internal::CaptureStderr();
    setNoSound(false);
    clockSetStartOffset(kOffset);
    soundInit(c.music);
    soundStart();
    clockStart();
    ASSERT_TRUE(musicPlays());
    const auto started = std::chrono::steady_clock::now();
    float last = 0.0f;
    for (int frame = 0; frame < 25; ++frame) {
      clockUpdate();
      EXPECT_GE(clockTime(), last) << "frame " << frame;
      last = clockTime();
      std::this_thread::sleep_for(10ms);
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    audioStop();  // the output stops; the stream's position holds
    for (int frame = 0; frame < 4; ++frame) clockUpdate();
    const std::uint32_t played = musicPosition();
    EXPECT_FLOAT_EQ(clockTime(), static_cast<float>(played / kBytesPerSecond));
    EXPECT_GT(clockTime(), kOffset);
    // The device takes whole buffers ahead of what is heard: 8 * 2048 = 16384 bytes allow a lead
    // of about 93 ms. A position before kFrom would wrap round to a huge unsigned number and fail
    // here too.
    EXPECT_LE(played - kFrom, elapsed * kBytesPerSecond + 8 * 2048) << "not ahead of real time";
    soundStop();
    EXPECT_EQ(countOf(::testing::internal::GetCapturedStderr(), "Warning: "), 0u);
    pakExit();
    // The tone file is decoded directly from frame 4410 (17640 / 4) as the reference for what the
    // device was given.
    expectRecordingHolds(readRecording(recording), decodeFrom("tone.snd", kFrom / 4),
                         played - kFrom);
  }
}

// Music whose every frame says where it stands in the file: left (index % 30000) + 1, right
// (index / 30000) + 1, never silence. The recording then tells which frames the device played.
void writeCountingMusic(const std::filesystem::path& path, long frames) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  std::vector<short> samples(static_cast<std::size_t>(frames) * 2);
  for (long f = 0; f < frames; ++f) {
    // Frame 88200 becomes left 28201 and right 3. Wrapping at 30000 keeps the left value within a
    // short, and the right value counts the wraps.
    samples[2 * f] = static_cast<short>(f % 30000 + 1);
    samples[2 * f + 1] = static_cast<short>(f / 30000 + 1);
  }
  ASSERT_EQ(sf_writef_short(file, samples.data(), frames), frames);
  sf_close(file);
}

// The frame indices the recording holds, in the order played, silence left out, as runs of
// consecutive frames: {first, count}.
std::vector<std::pair<long, long>> playedRuns(const std::vector<short>& recording) {
  std::vector<std::pair<long, long>> runs;
  for (std::size_t i = 0; i + 1 < recording.size(); i += 2) {
    if (recording[i] == 0 && recording[i + 1] == 0) continue;
    // Undoes writeCountingMusic: left 28201 and right 3 give 2 * 30000 + 28200 = frame 88200.
    const long frame = (recording[i + 1] - 1) * 30000L + (recording[i] - 1);
    // Only the very next frame extends a run: after {0, 5} frame 5 makes {0, 6}, while frame 7
    // would open {7, 1}. A lost or repeated frame therefore shows as an extra run, but skipped
    // silence does not break one.
    if (!runs.empty() && runs.back().first + runs.back().second == frame)
      ++runs.back().second;
    else
      runs.push_back({frame, 1});
  }
  return runs;
}

// `last` carries over from call to call, so the clock may not step back between them either. After
// a seek the caller must set it to the new time, or a jump back would count as a failure.
void playFor(int frames, float& last) {
  for (int i = 0; i < frames; ++i) {
    clockUpdate();
    EXPECT_GE(clockTime(), last);
    last = clockTime();
    std::this_thread::sleep_for(10ms);
  }
}

// Plays three stretches, from 0, 2 and 0.5 s, with a pause inside the second, and then reads from
// the recording which frames the device was really given. Music and clock are moved, held and
// released by separate calls, so the test makes them in pairs.
TEST_F(SoundPlaybackTest, AfterSeeksAndAPauseTheClockStandsAtTheFrameTheDevicePlaysNext) {
  writeCountingMusic("music.wav", 3 * 44100);
  pakInit("zun.pak");
  ::testing::internal::CaptureStderr();
  setNoSound(false);
  clockSetStartOffset(0.0f);
  soundInit("music.wav");
  soundStart();
  clockStart();
  ASSERT_TRUE(musicPlays());
  float last = 0.0f;
  playFor(15, last);
  soundSeek(2.0f);  // on, while playing
  clockJumpTo(2.0f);
  EXPECT_EQ(clockTime(), 2.0f);
  last = 2.0f;
  playFor(10, last);
  soundPause(true);
  clockHold(true);
  const float paused = clockTime();
  // The clock goes on being updated during the pause; those updates must not move it.
  playFor(10, last);
  EXPECT_EQ(clockTime(), paused);
  soundPause(false);
  clockHold(false);
  playFor(10, last);
  soundSeek(0.5f);  // back
  clockJumpTo(0.5f);
  // The device may already have taken a buffer or two since the seek, on a loaded machine.
  EXPECT_GE(clockTime(), 0.5f);
  EXPECT_LT(clockTime(), 0.6f);
  last = clockTime();
  playFor(15, last);
  audioStop();  // the device stops taking; the position holds
  for (int i = 0; i < 4; ++i) clockUpdate();
  // The clock's time in frames, to compare with the end of the last run: if 6615 frames were
  // played from frame 22050, the clock must stand at frame 28665, which is 0.65 s.
  const double clockFrames = clockTime() * 44100.0;
  soundStop();  // closing the device writes out what it took
  EXPECT_EQ(countOf(::testing::internal::GetCapturedStderr(), "Warning: "), 0u);
  pakExit();

  const auto runs = playedRuns(readRecording(recording));
  // The runs are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(runs.size(), 3u) << "from the start, from 2 s (across the pause), from 0.5 s";
  EXPECT_EQ(runs[0].first, 0);
  EXPECT_EQ(runs[1].first, 2 * 44100);
  EXPECT_EQ(runs[2].first, 44100 / 2);
  EXPECT_GT(runs[1].second, 0) << "played on from 2 s, one run across the pause";
  EXPECT_NEAR(clockFrames, runs[2].first + runs[2].second, 0.5)
      << "the clock is where the device stopped";
}

TEST_F(SoundPlaybackTest, MissingMusicWarnsOnceAndTheClockRunsOnTheTimer) {
  pakInit("zun.pak");
  ::testing::internal::CaptureStderr();
  setNoSound(false);
  clockSetStartOffset(2.0f);
  soundInit("data\\nothere.ogg");
  soundStart();
  clockStart();
  const std::string warnings = ::testing::internal::GetCapturedStderr();
  // The two counts together say that the one warning printed is the expected one.
  EXPECT_EQ(countOf(warnings, "Warning: "), 1u);
  EXPECT_EQ(countOf(warnings, "Warning: Sound file not found!\nDisabling sound\n"), 1u);
  EXPECT_FALSE(musicPlays());
  clockUpdate();
  // The range shows that the timer counts from the start offset, not from zero.
  EXPECT_GE(clockTime(), 2.0f);
  EXPECT_LT(clockTime(), 3.0f);
  pakExit();
}

TEST_F(SoundPlaybackTest, WithoutAnAudioDeviceSetUpFailsAtInitAndTheTimerRuns) {
  // SDL has no driver of this name, so opening the audio system fails; the final 1 replaces a
  // value that is already set.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // A playable file of 10 ms, so that the missing device is the only reason for the failure.
  writeTone("music.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 441);
  ::testing::internal::CaptureStderr();
  setNoSound(false);
  soundInit("music.wav");
  soundStart();
  clockStart();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warning: Couldn't initialize BASS!\nDisabling sound\n");
  EXPECT_FALSE(musicPlays());
  clockUpdate();
  EXPECT_LT(clockTime(), 1.0f);
}

TEST_F(SoundPlaybackTest, NoSoundLeavesTheAudioSystemUntouched) {
  // The music is there and playable, so the silence below can only come from setNoSound.
  writeTone("music.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 441);
  ::testing::internal::CaptureStderr();
  setNoSound(true);
  soundInit("music.wav");
  soundStart();
  clockStart();
  clockUpdate();
  soundStop();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  // The disk driver creates its output file when the device is opened; no file means it never was.
  EXPECT_FALSE(std::filesystem::exists(recording));
}
