/*
 * Round-trips vector balls through their byte form, first in memory and then through a file. The
 * encoded form is a four-byte little-endian count followed by fixed-size records, and decoding
 * must refuse a buffer whose length does not fit the count exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "scenes/vector_ball_file.h"
#include "tests/support/test_support.h"

TEST(VectorBallFile, SizesAreCheckedAndEveryFieldComesBack) {
  const std::vector<VectorBall> balls = {{1.5f, 1, 0, 0.25f, -1, 2, 3}, {0.5f, 0, 1, 0, 4, 5, -6}};
  const std::vector<std::uint8_t> bytes = encodeVectorBalls(balls);
  ASSERT_EQ(bytes.size(), 4 + 2 * kVectorBallRecordSize);
  EXPECT_EQ(bytes[0], 2);
  // Index 59 is the last of 60 bytes: 4 for the count, then two records of 28.
  EXPECT_EQ(bytes[4 + 28 + 27], 0xC0);  // -6.0f, little-endian: 00 00 C0 C0
  std::vector<VectorBall> back;
  ASSERT_TRUE(decodeVectorBalls(bytes.data(), bytes.size(), back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(std::memcmp(back.data(), balls.data(), sizeof(VectorBall) * 2), 0);

  // Keeps the first `records` records of the valid encoding and overwrites the count, so that the
  // two can disagree. `records` may be at most 2, the number encoded above.
  auto withCount = [&](std::uint32_t n, std::size_t records) {
    std::vector<std::uint8_t> b(bytes.begin(), bytes.begin() + 4 + records * 28);
    // Lowest byte first: 0x80000000 becomes 00 00 00 80.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(n >> (8 * i));
    return b;
  };
  const struct {
    std::vector<std::uint8_t> bytes;
    bool good;
  } cases[] = {
      {withCount(0, 0), true},
      {withCount(2, 2), true},
      {withCount(3, 2), false},           // cut
      {withCount(1, 2), false},           // bytes after the last ball
      {withCount(0xFFFFFFFF, 0), false},  // a negative count
      {withCount(0x80000000, 2), false},
      {{2, 0, 0}, false},  // no whole count
      {{}, false},
  };
  for (const auto& c : cases) {
    std::vector<VectorBall> out;
    EXPECT_EQ(decodeVectorBalls(c.bytes.data(), c.bytes.size(), out), c.good) << c.bytes.size();
  }
  // One byte short, 59 instead of 60, so the last record is incomplete although the count is
  // right.
  std::vector<std::uint8_t> cut = withCount(2, 2);
  cut.pop_back();
  std::vector<VectorBall> out;
  EXPECT_FALSE(decodeVectorBalls(cut.data(), cut.size(), out));
}

using VectorBallFileTest = ScratchDirTest;

TEST_F(VectorBallFileTest, AWrittenFileReadsBackThroughTheFileLayer) {
  const std::vector<VectorBall> balls = {{1, 0.5f, 0.25f, 0.125f, 10, 20, 30}};
  std::filesystem::create_directory("DATA");  // folders are matched without regard to case
  ASSERT_TRUE(writeVectorBallFile("data\\shape.kvv", balls));
  EXPECT_TRUE(std::filesystem::exists("DATA/shape.kvv"));
  const std::vector<VectorBall> back = readVectorBallFile("data\\shape.kvv");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(std::memcmp(back.data(), balls.data(), sizeof(VectorBall)), 0);

  // Where a folder would have to be a file, nothing is written and nothing is left behind.
  writeFile("flat", "a file");
  // "flat" is now a regular file, so no folder of that name can be made.
  EXPECT_FALSE(writeVectorBallFile("flat\\shape.kvv", balls));
  EXPECT_FALSE(std::filesystem::exists("flat/shape.kvv"));
}
