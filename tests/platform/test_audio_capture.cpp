// The audio library as a capture uses it: the player's stream set-up, no device, and samples
// read on request exactly as libsndfile decodes them from the start.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/audio_capture.h"
#include "tests/support/test_support.h"
#include "tests/support/tone_support.h"

namespace {

class AudioCaptureTest : public ScratchDirTest {
 protected:
  void TearDown() override {
    // The capture's state outlives the fixture, so it is reset even when an ASSERT ended the test
    // before audio.free.
    audioCaptureReset();
    ScratchDirTest::TearDown();
  }
  // The library as a table of calls, so the tests go through the same entries that a user of the
  // table gets.
  const AudioCalls& audio = audioCaptureLibrary();
};

// Every sample of the file, decoded from its start without a seek.
std::vector<short> decodeWhole(const std::filesystem::path& path) {
  // libsndfile wants the format field to be zero when it opens a file for reading, apart from raw
  // data.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  std::vector<short> samples(static_cast<std::size_t>(info.frames) * info.channels);
  const sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
  // Keeps the frames really decoded, in case the header promised more than the decoder delivers.
  samples.resize(static_cast<std::size_t>(got) * info.channels);
  sf_close(file);
  return samples;
}

}  // namespace

TEST_F(AudioCaptureTest, TheStreamSetsUpAsThePlayersWithoutADevice) {
  writeTone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 2205);
  const std::string wave = readFile("tone.wav");
  writeFile("bundle.pak", std::string(1000, 'x') + wave);
  EXPECT_EQ(audio.getVersion(), kAudioVersion);
  ASSERT_TRUE(audio.init(kAudioDefaultDevice, 44100));
  ASSERT_TRUE(audio.start());
  EXPECT_EQ(audio.streamCreateFile("bundle.pak", 0), 0u) << "junk is no sound";
  const AudioStream stream = audio.streamCreateFile("bundle.pak", 1000);
  ASSERT_NE(stream, 0u);
  std::uint32_t rate = 0;
  EXPECT_TRUE(audio.channelGetAttributes(stream, &rate));
  EXPECT_EQ(rate, 22050u);
  EXPECT_EQ(audio.channelGetFlags(stream), kAudioFlagMono);
  // One mono frame is two bytes, so 2205 frames make 4410.
  EXPECT_EQ(audio.streamGetLength(stream), 2205u * 2);
  // Byte 1001 is in the middle of a mono frame and rounds down to 1000, the value checked below.
  // The next call aims one frame past the end, at 4412, and must fail without moving the position.
  EXPECT_TRUE(audio.channelSetPosition(stream, 1001));
  EXPECT_FALSE(audio.channelSetPosition(stream, 2205 * 2 + 2));
  EXPECT_TRUE(audio.streamPlay(stream));
  EXPECT_EQ(audio.channelGetPosition(stream), 1000u) << "nothing plays: it stays at the seek";
  EXPECT_EQ(capturedAudioFormat().sampleRate, 22050);
  EXPECT_EQ(capturedAudioFormat().channels, 1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no audio device is opened";
  EXPECT_TRUE(audio.stop());
  EXPECT_TRUE(audio.streamFree(stream));
  EXPECT_TRUE(audio.free());
  // The captured format belongs to the stream: once the library is freed, the rate reads as 0.
  EXPECT_EQ(capturedAudioFormat().sampleRate, 0);
  EXPECT_FALSE(audio.channelGetAttributes(stream, &rate));
}

// Reads in any order match the file decoded from its start, lossless or not; past the end and
// without a stream they are silence.
TEST_F(AudioCaptureTest, ReadsGiveTheDecodedSamplesAtAnyFrameAndSilenceAfterTheEnd) {
  const struct {
    const char* file;
    int format;
    int channels;
  } cases[] = {{"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
               {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
               {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeTone(c.file, c.format, 44100, c.channels, 44100);
    const std::vector<short> whole = decodeWhole(c.file);
    // Counted from the decoded samples rather than the 44100 frames written, because a lossy file
    // may differ. The bound below keeps the read at frame 30001, which ends at 30736, inside the
    // sound.
    const std::int64_t frames = static_cast<std::int64_t>(whole.size()) / c.channels;
    ASSERT_GT(frames, 40000);
    ASSERT_TRUE(audio.init(kAudioDefaultDevice, 44100));
    ASSERT_NE(audio.streamCreateFile(c.file, 0), 0u);
    // Forwards in frame-sized steps, then back, then across the end.
    const std::pair<std::int64_t, std::size_t> reads[] = {
        {0, 1470}, {1470, 1470}, {2940, 1471}, {30001, 735}, {17, 5}, {frames - 100, 300}};
    // The first three reads adjoin (0, 1470, 2940), the next jumps ahead, and the one at frame 17
    // goes back. The last begins 100 frames before the end and asks for 300, so its final 200
    // frames must be silence.
    for (const auto& [first, count] : reads) {
      // The filler is not zero, so a sample that the read leaves untouched can't pass for silence.
      std::vector<std::int16_t> got(count * c.channels, 12345);
      ASSERT_TRUE(readCapturedAudio(first, got.data(), count));
      for (std::size_t i = 0; i < got.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(first) * c.channels + i;
        const short expected = at < whole.size() ? whole[at] : 0;
        ASSERT_EQ(got[i], expected) << "frame " << first << " sample " << i;
      }
    }
    EXPECT_TRUE(audio.free());
  }
  std::int16_t silence[4] = {1, 1, 1, 1};
  EXPECT_TRUE(readCapturedAudio(0, silence, 4));
  // The OR is zero when all four samples are, which proves the ones were overwritten although no
  // stream exists.
  EXPECT_EQ(silence[0] | silence[1] | silence[2] | silence[3], 0);
}
