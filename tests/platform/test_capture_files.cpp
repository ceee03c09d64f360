// What a capture writes: WAV files that are whole after every append, and PNG files that read
// back as the picture (top row first) and come out the same every time, on worker threads too.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "platform/png_queue.h"
#include "platform/png_writer.h"
#include "platform/wav_writer.h"
#include "tests/support/png_reader.h"
#include "tests/support/test_support.h"

namespace {

std::vector<std::int16_t> readWav(const char* path, SF_INFO& info) {
  // Clears what an earlier call left in info, since libsndfile expects a zero format when opening
  // a file to read.
  info = SF_INFO{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) return {};
  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames) * info.channels);
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// Reads four bytes with the lowest first, starting from the highest: 24 00 00 00 in hex gives 36.
// The cast stops a char above 0x7F from being sign-extended and flooding the upper bits.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

class CaptureFilesTest : public ScratchDirTest {};

TEST_F(CaptureFilesTest, AWavIsCompleteAfterEveryAppend) {
  WavWriter wav;
  ASSERT_TRUE(wavOpen(wav, "sound.wav", 48000, 2));
  SF_INFO info;
  // A WAV that was opened but not yet appended to must already be readable, with zero frames.
  EXPECT_TRUE(readWav("sound.wav", info).empty());
  EXPECT_EQ(info.frames, 0);
  std::vector<std::int16_t> all;
  for (int chunk = 1; chunk <= 3; ++chunk) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(chunk) * 1601 * 2);
    // Values wrap to 16 bits, and adding chunk shifts them, so the three blocks begin differently
    // and a block written twice or out of order would be noticed.
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(i * 37 - 20000 + chunk);
    ASSERT_TRUE(wavAppend(wav, samples.data(), samples.size() / 2));
    all.insert(all.end(), samples.begin(), samples.end());
    // Read while still open, as after a crash: the header already counts everything.
    EXPECT_EQ(readWav("sound.wav", info), all) << chunk;
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  }
  wavClose(wav);
  const std::string bytes = readFile("sound.wav");
  EXPECT_EQ(bytes.size(), kWavHeaderSize + all.size() * 2);
  // The RIFF size at byte 4 leaves out the eight bytes up to and including itself. The size at
  // byte 40 counts samples alone: 9606 stereo frames make 38424 bytes.
  EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(le32(bytes, 40), all.size() * 2);
  EXPECT_EQ(bytes.substr(36, 4), "data");
}

TEST_F(CaptureFilesTest, AWavRefusesToGrowPastFourGigabytesAndMissingFoldersFail) {
  WavWriter wav;
  ASSERT_TRUE(wavOpen(wav, "big.wav", 44100, 2));
  // Setting the count avoids writing gigabytes. It comes to 1073741814 frames, or 4294967256
  // bytes; with the 36 header bytes that the RIFF size includes, this is 4294967292. One more
  // frame adds 4 and reaches 2^32, which no longer fits the 32-bit field.
  wav.frames = (0xFFFFFFFFull - 36) / 4;  // as if it were full
  const std::int16_t sample[2] = {1, 2};
  // Cleared so that EFBIG can't be left over from an earlier call.
  errno = 0;
  EXPECT_FALSE(wavAppend(wav, sample, 1));
  EXPECT_EQ(errno, EFBIG);
  wavClose(wav);
  EXPECT_FALSE(wavOpen(wav, "no/such/folder/a.wav", 44100, 2));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(CaptureFilesTest, APngHoldsThePictureTopRowFirstAndTheSameBytesEveryTime) {
  const int width = 5, height = 3;  // odd widths: rows are not padded
  std::vector<std::uint8_t> bottomUp(width * height * 3);
  // Multiplying by 11 gives the 45 bytes distinct values even after wrapping at 256, so a swapped
  // row or channel can't go unnoticed.
  for (std::size_t i = 0; i < bottomUp.size(); ++i) bottomUp[i] = static_cast<std::uint8_t>(i * 11);
  PngWriter writer;
  ASSERT_TRUE(pngWrite(writer, "a.png", bottomUp.data(), width, height)) << writer.error;
  // Reuses the same writer, so state left from the first picture would show up as different bytes.
  ASSERT_TRUE(pngWrite(writer, "b.png", bottomUp.data(), width, height)) << writer.error;
  EXPECT_EQ(readFile("a.png"), readFile("b.png"));
  const PngPicture picture = readPng("a.png");
  ASSERT_EQ(picture.width, width);
  ASSERT_EQ(picture.height, height);
  // Row 0 of the PNG is the last row in memory: with 15 bytes per row and three rows, it starts at
  // byte 30.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x)
      EXPECT_EQ(picture.rgb[y * width * 3 + x], bottomUp[(height - 1 - y) * width * 3 + x])
          << x << "," << y;
  EXPECT_FALSE(pngWrite(writer, "no/such/folder/c.png", bottomUp.data(), width, height));
  EXPECT_FALSE(writer.error.empty());
}

namespace {

// Byte i is (i + 1) * seed modulo 256. The seed must not be 0, which would make the whole picture
// black.
std::vector<std::uint8_t> pattern(int width, int height, int seed) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * seed + seed);
  return rgb;
}

}  // namespace

// Twenty pictures through three workers and four buffers: each file as pngWrite makes it alone.
TEST_F(CaptureFilesTest, TheQueueWritesEveryPictureAsPngWriteDoesInItsFewBuffers) {
  const int width = 33, height = 17;
  pngQueueStart(width, height, 3, 64);
  // Collects the distinct addresses handed out. Twenty pictures with at most four addresses prove
  // that buffers are used again.
  std::set<std::uint8_t*> buffers;
  for (int k = 0; k < 20; ++k) {
    std::uint8_t* buffer = pngQueueBuffer();
    buffers.insert(buffer);
    const std::vector<std::uint8_t> rgb = pattern(width, height, k + 1);
    std::copy(rgb.begin(), rgb.end(), buffer);
    // Hands the buffer over to the queue, so the picture has to be copied in before this call.
    pngQueueWrite(("queued" + std::to_string(k) + ".png").c_str());
  }
  std::string error;
  // The files may be read from here on, as finishing waits for the queued writes.
  ASSERT_TRUE(pngQueueFinish(error)) << error;
  EXPECT_LE(buffers.size(), 4u);
  PngWriter alone;
  for (int k = 0; k < 20; ++k) {
    // Makes the picture again from its seed, because the queue's buffers have since been reused.
    const std::vector<std::uint8_t> rgb = pattern(width, height, k + 1);
    ASSERT_TRUE(pngWrite(alone, "alone.png", rgb.data(), width, height));
    EXPECT_TRUE(readFile("queued" + std::to_string(k) + ".png") == readFile("alone.png")) << k;
  }
}

TEST_F(CaptureFilesTest, AQueuedWriteThatFailsIsReportedAndTheOthersAreStillWritten) {
  pngQueueStart(4, 4, 2, 64);
  for (const char* path : {"no/such/folder/a.png", "b.png"}) {
    // The buffer stays unfilled because the test looks at the error and the width, not at the
    // colours.
    pngQueueBuffer();
    pngQueueWrite(path);
  }
  std::string error;
  EXPECT_FALSE(pngQueueFinish(error));
  // rfind with position 0 tests for a prefix: the message must begin with the path that failed.
  EXPECT_EQ(error.rfind("no/such/folder/a.png: ", 0), 0u) << error;
  // The failure is still reported after pngQueueFinish and lasts until pngQueueReset clears it.
  EXPECT_TRUE(pngQueueFailed(error));
  EXPECT_EQ(readPng("b.png").width, 4);
  pngQueueReset();
  EXPECT_FALSE(pngQueueFailed(error));
}
