// The text value scanner: plain decimals take a fast path that must give exactly what strtof
// gives; every other form goes through the library.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "scenefile/value_scan.h"

namespace {

// The whole text has to be consumed: a refusal (null) or an early stop fails the check inside. The
// -1 is what a refused text returns, since the scan then stores no number.
float scanned(const char* text) {
  float value = -1;
  const char* end = text + std::strlen(text);
  EXPECT_EQ(scanFloat(text, end, value), end) << text;
  return value;
}

TEST(ValueScanTest, FloatsAreTheValuesStrtofGives) {
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> spread(-20000.0, 20000.0);
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    const double v = spread(random);
    // The formats take turns by i % 3: four decimals, seven, then one. The longest text, such as
    // -19999.1234567, has 14 characters and fits the buffer easily.
    std::snprintf(text, sizeof text, i % 3 == 0 ? "%.4f" : i % 3 == 1 ? "%.7f" : "%.1f", v);
    const float expected = std::strtof(text, nullptr);
    // The comparison is exact, with no tolerance, and ASSERT stops at the first difference instead
    // of reporting thousands.
    ASSERT_EQ(scanned(text), expected) << text;
  }
  // These sit at the edges: 16777217 is 2^24 + 1, which a float cannot hold and rounds to
  // 16777216; 1e39 overflows a float to infinity, 1e400 even a double; 1e-50 underflows to zero.
  for (const char* other : {"0", "-0.0000", "1.", "+2.5", "16777215", "16777217", "0.00000001",
                            "123456.789", "1e3", "-2.5E-2", "inf", "3.402823e38", "1e39",
                            "-1e39", "1e-50", "-1e-400", "1e400"}) {
    EXPECT_EQ(scanned(other), std::strtof(other, nullptr)) << other;
  }
}

TEST(ValueScanTest, IntegersStopWhereScanfStopsAndRefuseWhatDoesNotFit) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
    // Counts the characters consumed, leading blanks and sign included: "  42" uses 4, while
    // "12.5" uses 2 and stops at the point.
    int used;
  };
  // One past either limit is refused, not clamped: 2147483647 is taken and 2147483648 gives null.
  const Case cases[] = {{"  42", true, 42, 4},          {"-7:", true, -7, 2},
                        {"+3", true, 3, 2},             {"12.5", true, 12, 2},
                        {"2147483647", true, INT32_MAX, 10}, {"-2147483648", true, INT32_MIN, 11},
                        {"2147483648", false, 0, 0},    {"99999999999", false, 0, 0},
                        {"x1", false, 0, 0},            {"-", false, 0, 0}};
  for (const Case& c : cases) {
    std::int32_t value = 0;
    const char* end = c.text + std::strlen(c.text);
    const char* next = scanInt(c.text, end, value);
    EXPECT_EQ(next != nullptr, c.ok) << c.text;
    // A refused text has no value or length to compare, so those columns are placeholders in its
    // row.
    if (!next) continue;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(next - c.text, c.used) << c.text;
  }
}

// Values in a line are followed by more text: what follows changes neither the value nor where
// the scan stops.
TEST(ValueScanTest, WhatFollowsAValueDoesNotChangeIt) {
  const char* const texts[] = {"0",         "7",          "-42",          "12345678",   "123456789",
                               "99999999",  "00000000001", "000000000001", "2147483648", "1.",
                               ".5",        "-0.0000",    "12345678.",    ".12345678",  ".123456789",
                               "1234567.8", "16777215",   "16777216.5",   "0.00000001", "3.25e2",
                               "50.0002",   "-1.5705",    "x",            "-",          "+9.75"};
  for (const char* text : texts) {
    for (const char* tail : {"", "\t", ":    A:     0 B:     1", "\t0.0000\t49.9755", "9", ".5"}) {
      const std::string line = std::string(text) + tail;
      const char* begin = line.c_str();
      const char* end = begin + line.size();
      // A tail of "9" or ".5" runs on into the number: "-42" with "9" is -429. The expected value
      // then comes from the joined text, while after a tab it comes from the text alone.
      const std::string alone = std::string(text) + (tail[0] >= '0' || tail[0] == '.' ? tail : "");
      float expected = 0;
      char* stop = nullptr;
      expected = std::strtof(alone.c_str(), &stop);
      float value = -1;
      const char* next = scanFloat(begin, end, value);
      // strtof leaves stop at the start when it converts nothing, as for "x"; scanFloat reports
      // the same case with null.
      if (stop == alone.c_str()) {
        EXPECT_EQ(next, nullptr) << line;
      } else {
        ASSERT_NE(next, nullptr) << line;
        // The two scans run over different buffers, so offsets are compared, not pointers.
        EXPECT_EQ(next - begin, stop - alone.c_str()) << line;
        EXPECT_EQ(value, expected) << line;
      }
      std::int32_t integer = 0;
      const char* intNext = scanInt(begin, end, integer);
      std::int32_t shortInteger = 0;
      // Integers are checked against scanInt itself on the shorter text, which shows that the tail
      // has no influence; the values themselves are covered by the table in the test above.
      const char* shortNext = scanInt(alone.c_str(), alone.c_str() + alone.size(), shortInteger);
      EXPECT_EQ(intNext != nullptr, shortNext != nullptr) << line;
      if (intNext && shortNext) {
        EXPECT_EQ(integer, shortInteger) << line;
        EXPECT_EQ(intNext - begin, shortNext - alone.c_str()) << line;
      }
    }
  }
}

}  // namespace
