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
  constexpr std::uint32_t kFrom = 4410 * 4;  // 0.1 s of a 0.5 s tone
  for (const PlaybackCase& c : cases) {
    SCOPED_TRACE(c.name);
    soundReset();
    clockReset();
    std::filesystem::remove_all("data");
    std::filesystem::remove("zun.pak");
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
    EXPECT_LE(played - kFrom, elapsed * kBytesPerSecond + 8 * 2048) << "not ahead of real time";
    soundStop();
    EXPECT_EQ(countOf(::testing::internal::GetCapturedStderr(), "Warning: "), 0u);
    pakExit();
    expectRecordingHolds(readRecording(recording), decodeFrom("tone.snd", kFrom / 4),
                         played - kFrom);
  }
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
  EXPECT_EQ(countOf(warnings, "Warning: "), 1u);
  EXPECT_EQ(countOf(warnings, "Warning: Sound file not found!\nDisabling sound\n"), 1u);
  EXPECT_FALSE(musicPlays());
  clockUpdate();
  EXPECT_GE(clockTime(), 2.0f);
  EXPECT_LT(clockTime(), 3.0f);
  pakExit();
}

TEST_F(SoundPlaybackTest, WithoutAnAudioDeviceSetUpFailsAtInitAndTheTimerRuns) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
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
  EXPECT_FALSE(std::filesystem::exists(recording));
}
