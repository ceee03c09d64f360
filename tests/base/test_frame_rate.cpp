/*
 * Pins how rate text becomes a reduced frames-over-seconds fraction and how times and sample
 * positions follow from it. The parser is tried with accepted and refused text, then the
 * arithmetic with a 24000/1001 rate. Both conversions take the frame number itself, so rounding in
 * one frame cannot pile up in later ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/frame_rate.h"

TEST(FrameRate, RatesAreReadAsExactFractionsInLowestTerms) {
  struct Case {
    const char* text;
    std::int64_t frames, seconds;
  };
  // A decimal is taken digit for digit: "23.976" is 23976/1000, which reduces by 8 to 2997/125 and
  // so differs from 24000/1001.
  const Case cases[] = {
      {"30", 30, 1},          {"60", 60, 1},       {"59.94", 2997, 50},
      {"29.97", 2997, 100},   {"23.976", 2997, 125}, {"24000/1001", 24000, 1001},
      {"60000/1001", 60000, 1001}, {"60/2", 30, 1}, {"0.5", 1, 2},
      {"25.000000", 25, 1},   {"1000", 1000, 1},   {"1/1000000", 1, 1000000}};
  for (const Case& c : cases) {
    const std::optional<FrameRate> rate = parseFrameRate(c.text);
    ASSERT_TRUE(rate) << c.text;
    EXPECT_EQ(rate->frames, c.frames) << c.text;
    EXPECT_EQ(rate->seconds, c.seconds) << c.text;
  }
}

TEST(FrameRate, AnythingButAPositiveRateUpTo1000IsRefused) {
  // The value alone does not decide: 1000001/1000001 equals 1 yet is refused, and seven decimals
  // fail where the six of "25.000000" pass.
  for (const char* text : {"", "0", "0/1", "0.0", "30/0", "-30", "+30", "30.", ".5", "1e3", "30 ",
                           " 30", "30fps", "1/2/3", "1.2345678", "1001", "2000000/1000",
                           "99999999999999999999", "1000001/1000001", "abc"})
    EXPECT_FALSE(parseFrameRate(text)) << "'" << text << "'";
  EXPECT_FALSE(parseFrameRate(nullptr));
}

// Adding 1001/24000 in float drifts by whole frames over an hour; frame k's time comes from k.
TEST(FrameRate, FrameTimesAndSamplesComeFromTheFrameNumber) {
  const FrameRate ntsc{24000, 1001};
  EXPECT_EQ(frameSeconds(ntsc, 24000), 1001.0);
  EXPECT_EQ(frameSeconds(ntsc, 24000LL * 3600), 1001.0 * 3600);
  EXPECT_DOUBLE_EQ(frameSeconds(ntsc, 1), 1001.0 / 24000);
  EXPECT_DOUBLE_EQ(frameDuration(ntsc), 1001.0 / 24000);
  EXPECT_DOUBLE_EQ(frameRateValue(ntsc), 24000.0 / 1001);

  // 44100 x 1001 / 24000 = 1839.3375 samples a frame: 1839 or 1840, never losing one.
  std::int64_t total = 0;
  for (std::int64_t k = 0; k < 48; ++k) {
    const std::int64_t n = frameSample(ntsc, k + 1, 44100) - frameSample(ntsc, k, 44100);
    EXPECT_TRUE(n == 1839 || n == 1840) << k;
    total += n;
  }
  // The differences telescope to sample 48 minus sample 0, so only one rounding remains.
  EXPECT_EQ(total, 88288);  // 88288.2
  EXPECT_EQ(frameSample(ntsc, 24000, 44100), 44100LL * 1001);
  EXPECT_EQ(frameSample({30, 1}, 60, 44100), 88200);
  EXPECT_EQ(frameSample({2, 1}, 1, 1), 1);  // half a sample rounds up
  EXPECT_EQ(frameSample({3, 1}, 1, 1), 0);
  EXPECT_EQ(frameSample({24000, 1001}, 2147483647LL, 192000), 17197049045176LL);
}
