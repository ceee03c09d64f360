/*
 * Sends formatted overlay lines to a recording sink and checks that they arrive only when a sink
 * is set and stats are on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report.h"
#include "base/stats_text.h"

namespace {

std::vector<std::string> lines;

void record(int column, int row, const char* text) {
  lines.push_back(std::to_string(column) + "," + std::to_string(row) + ": " + text);
}

}  // namespace

TEST(StatsTextTest, LinesReachTheSinkOnlyWithStatsOn) {
  reportReset();
  statsTextReset();
  statsText(0, 4, "no sink yet");
  setStatsTextSink(record);
  statsText(0, 4, "stats off");
  setShowStats(true);
  statsText(3, 5, "fov %2.1f", 67.5f);
  statsText(0, 6, "%s", std::string(600, 'x').c_str());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "3,5: fov 67.5");
  EXPECT_EQ(lines[1], "0,6: " + std::string(511, 'x'));  // cut to the overlay's 511 characters
  // The sink and the stats switch outlive a test, so both are reset here for the tests that
  // follow.
  statsTextReset();
  reportReset();
}
