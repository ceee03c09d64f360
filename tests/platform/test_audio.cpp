/*
 * Plays generated tones through the audio library while its output is recorded to a file, then
 * compares the recording with samples decoded straight from the tone. A playing test sets the
 * library up, creates a stream, may seek, starts the output and then the stream, and polls the
 * position until enough has played. The recording is read after audioFree, once output has ended.
 * Lengths and positions are in bytes of 16-bit samples, whatever the file stores. The library's
 * state is global, so the fixture frees it after a test, and the remaining tests pin down which
 * calls fail and what they return.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio.h"
#include "tests/support/test_support.h"
#include "tests/support/tone_support.h"

namespace {

using namespace std::chrono_literals;

// Bytes in one stereo frame: two channels of two bytes. Frame 4410 thus lies at byte 17640.
constexpr int kStereoFrame = 4;

class AudioTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    recording = dir / "out.raw";
    // Has to come before audioInit, which the tests call themselves, so that the output they open
    // is the recorded one.
    recordAudioTo(recording);
  }
  void TearDown() override {
    // Also cleans up after an ASSERT that left a test early. If the test has already freed the
    // library, this call returns false and the result is ignored. A library left set up would make
    // the next audioInit fail.
    audioFree();
    ScratchDirTest::TearDown();
  }
  std::filesystem::path recording;
};

// Waits until the stream's position stops short of `target` no longer, or gives up.
std::uint32_t waitForPosition(AudioStream stream, std::uint32_t target) {
  // The limit turns a stalled stream into a failed comparison instead of a hang. The function
  // returns the position reached, so the failure shows how far playback got.
  const auto until = std::chrono::steady_clock::now() + 3s;
  while (audioChannelGetPosition(stream) < target && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(5ms);
  return audioChannelGetPosition(stream);
}

struct FormatCase {
  const char* file;
  int format;
  int rate;
  int channels;
  long frames;
  // Marks formats whose decoded length must equal the frames written. A lossy codec may pad or
  // trim, so its length is checked against the decoder's result alone.
  bool lossless;
};

}  // namespace

TEST_F(AudioTest, VersionIsZeroPointEight) { EXPECT_EQ(audioGetVersion(), 0x80000u); }

TEST_F(AudioTest, EachFormatReportsRateWidthChannelsAndPlaysToItsExactLength) {
  const FormatCase cases[] = {
      {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410, true},
      {"tone8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 1, 2205, true},
      {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 4800, true},
      {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 4410, false},
      {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, 4410, false},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.file);
    writeTone(c.file, c.format, c.rate, c.channels, c.frames);
    // The decoder's own output sets the expected length, which keeps the check exact for the lossy
    // files too.
    const std::vector<short> reference = decodeFrom(c.file, 0);
    ASSERT_FALSE(reference.empty());
    ASSERT_TRUE(audioInit(kAudioDefaultDevice, 44100));
    const AudioStream stream = audioStreamCreateFile(c.file, 0);
    ASSERT_NE(stream, 0u);
    std::uint32_t rate = 0;
    EXPECT_TRUE(audioChannelGetAttributes(stream, &rate));
    EXPECT_EQ(rate, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(audioChannelGetFlags(stream), c.channels == 1 ? kAudioFlagMono : 0u);
    const std::uint32_t length = audioStreamGetLength(stream);
    EXPECT_EQ(length, reference.size() * sizeof(short));
    if (c.lossless) {
      // Two bytes per sample even for the 8-bit file: tone8.wav has 2205 mono frames and must
      // report 4410 bytes.
      EXPECT_EQ(length, static_cast<std::uint32_t>(c.frames * c.channels * 2));
    }

    EXPECT_TRUE(audioStart());
    EXPECT_TRUE(audioStreamPlay(stream));
    EXPECT_EQ(waitForPosition(stream, length), length);
    audioStop();
    EXPECT_EQ(audioChannelGetPosition(stream), length);
    // Must succeed before the next case, because audioInit refuses to run while the library is set
    // up.
    EXPECT_TRUE(audioFree());
    // Streams already in the device's format reach it untouched.
    if (c.channels == 2 && c.rate == 44100) {
      // Of these cases tone.wav and tone.ogg qualify. The others differ from the device in rate or
      // channel count, so their recording can't be compared sample by sample.
      expectRecordingHolds(readRecording(recording), reference, length);
    }
  }
}

TEST_F(AudioTest, SetPositionMovesToWholeFramesInsideTheStream) {
  writeTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410);
  ASSERT_TRUE(audioInit(kAudioDefaultDevice, 44100));
  const AudioStream stream = audioStreamCreateFile("tone.wav", 0);
  const std::uint32_t length = audioStreamGetLength(stream);
  EXPECT_EQ(audioChannelGetPosition(stream), 0u);
  // Byte 1002 lies inside a frame and is rounded down: 1002 / 4 gives 250 whole frames, which is
  // byte 1000.
  EXPECT_TRUE(audioChannelSetPosition(stream, 1002));
  EXPECT_EQ(audioChannelGetPosition(stream), 1000u);
  EXPECT_TRUE(audioChannelSetPosition(stream, length));
  EXPECT_EQ(audioChannelGetPosition(stream), length);
  // The length itself is a valid position, one frame more is not, and the refused seek leaves the
  // position where it was.
  EXPECT_FALSE(audioChannelSetPosition(stream, length + 4));
  EXPECT_EQ(audioChannelGetPosition(stream), length);
  EXPECT_TRUE(audioChannelSetPosition(stream, 0));
  EXPECT_EQ(audioChannelGetPosition(stream), 0u);
}

TEST_F(AudioTest, PositionStandsStillUntilPlayAndAfterStop) {
  writeTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 22050);
  ASSERT_TRUE(audioInit(kAudioDefaultDevice, 44100));
  const AudioStream stream = audioStreamCreateFile("tone.wav", 0);
  ASSERT_TRUE(audioStart());
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(audioChannelGetPosition(stream), 0u) << "the output runs, the stream does not";
  ASSERT_TRUE(audioStreamPlay(stream));
  // The target is 16384 bytes, or 4096 frames, out of the tone's 88200 bytes. This leaves plenty
  // of sound unplayed, so that audioStop interrupts a running stream.
  const std::uint32_t moved = waitForPosition(stream, 8 * kStereoFrame * 512);
  EXPECT_GT(moved, 0u);
  EXPECT_TRUE(audioStop());
  const std::uint32_t stopped = audioChannelGetPosition(stream);
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(audioChannelGetPosition(stream), stopped);
  EXPECT_TRUE(audioFree());
  // Ties the reported position to the sound: the recording is compared over exactly the bytes the
  // stopped stream claimed to have played.
  expectRecordingHolds(readRecording(recording), decodeFrom("tone.wav", 0), stopped);
}

TEST_F(AudioTest, StreamReadsFromTheOffsetToTheEndOfTheFile) {
  writeTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 8820);
  const std::string wave = readFile("tone.wav");
  const std::string junk(1000, '\x5a');
  writeFile("bundle.bin", junk + wave);
  const std::uint32_t size = static_cast<std::uint32_t>(junk.size() + wave.size());
  ASSERT_TRUE(audioInit(kAudioDefaultDevice, 44100));
  EXPECT_EQ(audioStreamCreateFile("bundle.bin", 0), 0u) << "junk is no sound";
  EXPECT_EQ(audioStreamCreateFile("bundle.bin", size + 1), 0u) << "past the end";
  const AudioStream stream = audioStreamCreateFile("bundle.bin", 1000);
  ASSERT_NE(stream, 0u);
  const std::uint32_t length = audioStreamGetLength(stream);
  // The 1000 bytes ahead of the sound don't count: 8820 frames give 35280 bytes. The seek below is
  // likewise relative to the sound's first sample, not to the file.
  EXPECT_EQ(length, 8820u * kStereoFrame);
  const std::uint32_t from = 4410 * kStereoFrame;
  ASSERT_TRUE(audioChannelSetPosition(stream, from));
  ASSERT_TRUE(audioStart());
  ASSERT_TRUE(audioStreamPlay(stream));
  EXPECT_EQ(waitForPosition(stream, length), length);
  audioFree();
  expectRecordingHolds(readRecording(recording), decodeFrom("tone.wav", 4410), length - from);
}

TEST_F(AudioTest, HandlesAreCheckedAndOneStreamExistsAtATime) {
  writeTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 441);
  writeFile("notes.txt", "not a sound file at all\n");
  EXPECT_EQ(audioStreamCreateFile("tone.wav", 0), 0u) << "before init";
  EXPECT_FALSE(audioStart());
  ASSERT_TRUE(audioInit(kAudioDefaultDevice, 44100));
  EXPECT_FALSE(audioInit(kAudioDefaultDevice, 44100)) << "already set up";
  EXPECT_EQ(audioStreamCreateFile("missing.wav", 0), 0u);
  EXPECT_EQ(audioStreamCreateFile("notes.txt", 0), 0u);
  // Succeeds after two failed creations, which shows that a failure doesn't use up the single
  // stream.
  const AudioStream first = audioStreamCreateFile("tone.wav", 0);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(audioStreamCreateFile("tone.wav", 0), 0u) << "one stream at a time";
  EXPECT_TRUE(audioStreamFree(first));
  std::uint32_t rate = 0;
  EXPECT_FALSE(audioStreamFree(first));
  EXPECT_FALSE(audioStreamPlay(first));
  EXPECT_FALSE(audioChannelGetAttributes(first, &rate));
  // Failure needs its own value here, since 0 is the regular answer for a stereo stream.
  EXPECT_EQ(audioChannelGetFlags(first), kAudioFlagsFailed);
  EXPECT_EQ(audioStreamGetLength(first), 0u);
  EXPECT_FALSE(audioChannelSetPosition(first, 0));
  const AudioStream second = audioStreamCreateFile("tone.wav", 0);
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first) << "a freed handle never names a new stream";
  EXPECT_TRUE(audioFree());
  EXPECT_FALSE(audioFree());
  // audioFree takes the remaining stream with it, so its handle is dead without a call to
  // audioStreamFree.
  EXPECT_EQ(audioStreamGetLength(second), 0u);
}

TEST_F(AudioTest, WithoutAnAudioDeviceInitFailsAndLeavesSdlAudioDown) {
  // SDL reads this variable when its audio subsystem starts, so it has to be set before audioInit.
  // The last argument replaces a value that is already there.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(audioInit(kAudioDefaultDevice, 44100));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_FALSE(audioStart());
}

// libsndfile 1.2 seeks Ogg Vorbis forward from a read position to the wrong samples; the
// stream has read ahead before any seek, so a start in the middle of the music depends on it.
TEST_F(AudioTest, ASeekIntoOggVorbisPlaysTheSamplesFromThere) {
  writeTone("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 22050);
  ASSERT_TRUE(audioInit(kAudioDefaultDevice, 44100));
  const AudioStream stream = audioStreamCreateFile("tone.ogg", 0);
  ASSERT_NE(stream, 0u);
  const std::uint32_t length = audioStreamGetLength(stream);
  // Halfway through the 22050 frames, at byte 44100. The reference below is decoded from the same
  // frame, so a seek that lands elsewhere shows up as different samples.
  const std::uint32_t from = 11025 * kStereoFrame;
  ASSERT_TRUE(audioChannelSetPosition(stream, from));
  ASSERT_TRUE(audioStart());
  ASSERT_TRUE(audioStreamPlay(stream));
  EXPECT_EQ(waitForPosition(stream, length), length);
  audioFree();
  expectRecordingHolds(readRecording(recording), decodeFrom("tone.ogg", 11025), length - from);
}
