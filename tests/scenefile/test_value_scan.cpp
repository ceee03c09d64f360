// The text value scanner: plain decimals take a fast path that must give exactly what strtof
// gives; every other form goes through the library.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "scenefile/value_scan.h"

namespace {

float scanned(const char* text) {
  float value = -1;
  const char* end = text + std::strlen(text);
  EXPECT_EQ(scanFloat(text, end, value), end) << text;
  return value;
}

TEST(ValueScanTest, FloatsAreTheValuesStrtofGives) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> spread(-20000.0, 20000.0);
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    const double v = spread(random);
    std::snprintf(text, sizeof text, i % 3 == 0 ? "%.4f" : i % 3 == 1 ? "%.7f" : "%.1f", v);
    const float expected = std::strtof(text, nullptr);
    ASSERT_EQ(scanned(text), expected) << text;
  }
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
    int used;
  };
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
    if (!next) continue;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(next - c.text, c.used) << c.text;
  }
}

}  // namespace
