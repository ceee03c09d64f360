// The frame-time report: frames on a test clock whose parts take known times, the buffer's
// overflow into the histograms, and the player's report at the end of a run.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "shell/frame_report.h"
#include "shell/frame_times.h"
#include "tests/support/test_support.h"
#include "timeline/part_dispatcher.h"

namespace {

std::int64_t fakeNow = 0;  // microseconds
std::int64_t fakeClock() { return fakeNow; }

// A scene function that takes as long as its one value says (microseconds).
void spend(Scene*, float, void** values) {
  fakeNow += static_cast<std::int64_t>(*static_cast<float*>(values[0]));
}

struct Summary {
  long frames = -1;
  double totalMs = 0, fps = 0, median = 0, p95 = 0, p99 = 0, worst = 0;
  bool binned = false;
};

struct Row {
  long frames = -1;
  double median = 0, p95 = 0, p99 = 0, worst = 0, fps = 0, ownMs = 0;
  std::string part;
};

struct ParsedReport {
  Summary summary;
  std::vector<Row> rows;
  std::vector<std::string> readAgainLines;
  double outsideMs = -1;
};

// Reads the report back as a maker would; a line that does not parse leaves its fields unset.
ParsedReport parse(const std::string& text) {
  ParsedReport r;
  std::istringstream lines(text);
  std::string line;
  bool inTable = false;
  while (std::getline(lines, line)) {
    Summary& s = r.summary;
    std::sscanf(line.c_str(), "frame-time report: %ld frames in %lf ms, %lf fps", &s.frames,
                &s.totalMs, &s.fps);
    std::sscanf(line.c_str(), "frame time: median %lf ms, p95 %lf ms, p99 %lf ms, worst %lf ms",
                &s.median, &s.p95, &s.p99, &s.worst);
    if (line.find("percentiles are taken from bins") != std::string::npos) s.binned = true;
    if (line.find("(outside the parts") != std::string::npos) {
      std::sscanf(line.c_str(), "%lf", &r.outsideMs);
      inTable = false;
    } else if (inTable && line.find("(the project read again") != std::string::npos) {
      r.readAgainLines.push_back(line);
    } else if (inTable) {
      Row row;
      int end = 0;
      char dash[8] = {};
      if (std::sscanf(line.c_str(), "%ld %lf %lf %lf %lf %lf %lf  %n", &row.frames, &row.median,
                      &row.p95, &row.p99, &row.worst, &row.fps, &row.ownMs, &end) == 7 ||
          std::sscanf(line.c_str(), "%ld %7s %*s %*s %*s %*s %lf  %n", &row.frames, dash,
                      &row.ownMs, &end) == 3)
        row.part = line.substr(static_cast<std::size_t>(end));
      r.rows.push_back(row);
    }
    if (line.find("frames") != std::string::npos && line.find("own") != std::string::npos &&
        line.find("part") != std::string::npos && line.find("per part") == std::string::npos)
      inTable = true;
  }
  return r;
}

const Row& rowOf(const ParsedReport& r, const std::string& part) {
  static const Row missing;
  for (const Row& row : r.rows)
    if (row.part == part) return row;
  ADD_FAILURE() << "no row for " << part;
  return missing;
}

// The printed times are rounded to microseconds: the sum of n of them is off by n / 2000 ms.
void expectAddsUp(const ParsedReport& r) {
  double sum = r.outsideMs;
  for (const Row& row : r.rows) sum += row.ownMs;
  EXPECT_NEAR(sum, r.summary.totalMs, (r.rows.size() + 2) * 0.0005);
  EXPECT_GE(r.outsideMs, 0.0);
}

class FrameReportTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    frameReportReset();
    setFrameReportClock(fakeClock);
    fakeNow = 1000000;
    d.totalTime = 100.0f;
  }
  void TearDown() override {
    frameReportReset();
    ScratchDirTest::TearDown();
  }

  void addPart(const char* name, float pos, float length, float costMicroseconds) {
    auto part = std::make_unique<Part>();
    std::strcpy(part->name, name);
    part->pos = pos;
    part->length = length;
    auto call = std::make_unique<FunctionCall>();
    call->function = spend;
    auto cost = std::make_unique<Parameter>();
    cost->constValue = costMicroseconds;
    cost->max = 1e9f;
    call->parameters.push_back(std::move(cost));
    part->calls.push_back(std::move(call));
    d.parts.push_back(std::move(part));
  }

  // One frame at demo time t that takes `us` microseconds from its start to the next frame's.
  void frame(float t, std::int64_t us) {
    const std::int64_t start = fakeNow;
    frameReportFrameStarts();
    d.runParts(t);
    fakeNow = start + us;
  }

  PartDispatcher d;
};

}  // namespace

TEST_F(FrameReportTest, FramesPercentilesAndEveryPartsShareAddUp) {
  addPart("whole", 0, 100, 100);
  addPart("second half", 50, 50, 300);
  addPart("never", 200, 1, 1);
  startFrameReport(d);
  ASSERT_NE(d.observer, nullptr);
  for (int k = 0; k < 100; ++k) frame(static_cast<float>(k), (k + 1) * 1000);  // 1 to 100 ms
  frameReportFrameStarts();  // the shutdown's callback ends the last frame
  const ParsedReport r = parse(frameReportText());

  EXPECT_EQ(r.summary.frames, 100);
  EXPECT_DOUBLE_EQ(r.summary.totalMs, 5050.0);
  EXPECT_NEAR(r.summary.fps, 100 / 5.05, 0.005);
  EXPECT_DOUBLE_EQ(r.summary.median, 50.0);  // nearest rank: the 50th of 100
  EXPECT_DOUBLE_EQ(r.summary.p95, 95.0);
  EXPECT_DOUBLE_EQ(r.summary.p99, 99.0);
  EXPECT_DOUBLE_EQ(r.summary.worst, 100.0);
  EXPECT_FALSE(r.summary.binned);

  ASSERT_EQ(r.rows.size(), 3u);
  const Row& whole = rowOf(r, "whole");
  EXPECT_EQ(whole.frames, 100);
  EXPECT_DOUBLE_EQ(whole.median, 50.0);
  EXPECT_DOUBLE_EQ(whole.ownMs, 10.0);
  const Row& half = rowOf(r, "second half");  // the frames of 51 to 100 ms
  EXPECT_EQ(half.frames, 50);
  EXPECT_DOUBLE_EQ(half.median, 75.0);
  EXPECT_DOUBLE_EQ(half.p95, 98.0);
  EXPECT_DOUBLE_EQ(half.p99, 100.0);
  EXPECT_DOUBLE_EQ(half.worst, 100.0);
  EXPECT_NEAR(half.fps, 50 / 3.775, 0.005);
  EXPECT_DOUBLE_EQ(half.ownMs, 15.0);
  EXPECT_EQ(rowOf(r, "never").frames, 0);
  EXPECT_DOUBLE_EQ(r.outsideMs, 5025.0);
  expectAddsUp(r);
}

// More frames than the buffer holds: every frame is still counted, the worst exactly; the
// percentiles come from bins at most 0.8 % wide, and the report says so.
TEST_F(FrameReportTest, FramesBeyondTheBufferAreCountedInBins) {
  addPart("whole", 0, 100, 10);
  startFrameReport(d, 10);
  for (int k = 0; k < 300; ++k) frame(0.1f * static_cast<float>(k), (k + 1) * 100);  // 0.1..30 ms
  frameReportFrameStarts();
  const ParsedReport r = parse(frameReportText());
  EXPECT_EQ(r.summary.frames, 300);
  EXPECT_DOUBLE_EQ(r.summary.totalMs, 4515.0);
  EXPECT_DOUBLE_EQ(r.summary.worst, 30.0);
  EXPECT_TRUE(r.summary.binned);
  EXPECT_NEAR(r.summary.median, 15.0, 15.0 * 0.008);
  EXPECT_NEAR(r.summary.p95, 28.5, 28.5 * 0.008);
  const Row& whole = rowOf(r, "whole");
  EXPECT_EQ(whole.frames, 300);
  EXPECT_NEAR(whole.median, 15.0, 15.0 * 0.008);
  EXPECT_DOUBLE_EQ(whole.worst, 30.0);
  EXPECT_DOUBLE_EQ(whole.ownMs, 3.0);
  expectAddsUp(r);
}

// A part left and met again (the time going back) is counted in all its frames, also when its
// runs outgrow the run list and its frames move into its bins.
TEST_F(FrameReportTest, APartMetAgainKeepsAllItsFrames) {
  addPart("whole", 0, 100, 1);
  addPart("window", 10, 10, 2);
  startFrameReport(d);
  long windowFrames = 0;
  for (int k = 0; k < 20000; ++k) {
    const bool inside = k % 3 == 0;  // in the window, then out twice
    frame(inside ? 15.0f : 5.0f, inside ? 2000 : 1000);
    windowFrames += inside;
  }
  frameReportFrameStarts();
  const ParsedReport r = parse(frameReportText());
  const Row& window = rowOf(r, "window");
  EXPECT_EQ(window.frames, windowFrames);
  EXPECT_NEAR(window.median, 2.0, 2.0 * 0.008);
  EXPECT_DOUBLE_EQ(window.worst, 2.0);
  EXPECT_NEAR(window.fps, 500.0, 0.01);
  EXPECT_DOUBLE_EQ(window.ownMs, windowFrames * 0.002);
  EXPECT_EQ(rowOf(r, "whole").frames, 20000);
  EXPECT_DOUBLE_EQ(r.summary.median, 1.0);
  expectAddsUp(r);
}

// The developer keys' F5 reads the project again: the parts it brings get rows of their own
// after the earlier ones, and everything still adds up.
TEST_F(FrameReportTest, AProjectReadAgainAddsItsPartsAfterTheEarlierOnes) {
  addPart("whole", 0, 100, 100);
  startFrameReport(d);
  for (int k = 0; k < 10; ++k) frame(static_cast<float>(k), 1000);
  d.parts.clear();  // what reading the project again does to the dispatcher
  addPart("whole", 0, 100, 200);
  addPart("new", 0, 100, 300);
  frameReportProjectReadAgain(d);
  for (int k = 10; k < 30; ++k) frame(static_cast<float>(k), 2000);
  frameReportFrameStarts();
  const ParsedReport r = parse(frameReportText());
  EXPECT_EQ(r.summary.frames, 30);
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[0].part, "whole");
  EXPECT_EQ(r.rows[0].frames, 10);
  EXPECT_DOUBLE_EQ(r.rows[0].ownMs, 1.0);
  EXPECT_EQ(r.rows[1].part, "whole");
  EXPECT_EQ(r.rows[1].frames, 20);
  EXPECT_DOUBLE_EQ(r.rows[1].median, 2.0);
  EXPECT_DOUBLE_EQ(r.rows[1].ownMs, 4.0);
  EXPECT_EQ(r.rows[2].frames, 20);
  ASSERT_EQ(r.readAgainLines.size(), 1u);
  EXPECT_NE(r.readAgainLines[0].find("after frame 10"), std::string::npos);
  expectAddsUp(r);
}

TEST_F(FrameReportTest, WithoutStartNothingIsRecordedOrWritten) {
  setShowStats(true);
  addPart("whole", 0, 100, 1);
  frame(1.0f, 1000);
  EXPECT_FALSE(frameReportStarted());
  EXPECT_EQ(d.observer, nullptr);
  EXPECT_EQ(frameReportText(), "");
  writeFrameReport();
  EXPECT_FALSE(std::filesystem::exists("Demo.log"));
}

TEST(FrameTimes, BinsHoldEveryTimeWithinTheirWidthAndRankByNearestRank) {
  for (std::uint32_t us : {0u, 1u, 255u, 256u, 257u, 1000u, 12345u, 16667u, 999999u, 4294967295u}) {
    const std::uint32_t middle = FrameHistogram::binMiddle(FrameHistogram::binOf(us));
    EXPECT_LE(std::abs(static_cast<double>(middle) - us), us * 0.004 + 0.5) << us;
    EXPECT_LT(FrameHistogram::binOf(us), FrameHistogram::kBins);
  }
  FrameHistogram h;
  for (std::uint32_t us = 1; us <= 200; ++us) h.add(us);
  EXPECT_EQ(h.percentile(500), 100u);
  EXPECT_EQ(h.percentile(990), 198u);
  EXPECT_EQ(h.percentile(1000), 200u);
  std::vector<std::uint32_t> sorted = {3, 5, 8};
  EXPECT_EQ(sortedPercentile(sorted, 500), 5u);
  EXPECT_EQ(sortedPercentile(sorted, 0), 3u);
  EXPECT_EQ(sortedPercentile({}, 500), 0u);
}

// The player itself: with --stats the end of the show prints the report in batch mode and
// writes the same lines to Demo.log.
TEST_F(FrameReportTest, ThePlayerPrintsTheReportAtTheEndOfTheShowAndLogsIt) {
  std::filesystem::copy_file(std::filesystem::path(ZUN_BINARY_DIR) / "play" / "zun.pak",
                             dir / "zun.pak");
  const std::string command = std::string(ZUN_BINARY_DIR) +
                              "/zun --batch --no-sound --stats --frames 600 --windowed "
                              "--mode 320x240:32 2>stderr.txt";
  std::FILE* player = popen(command.c_str(), "r");
  ASSERT_NE(player, nullptr);
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, player)) > 0;)
    out.append(buffer, n);
  const int status = pclose(player);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile("stderr.txt");

  const ParsedReport r = parse(out);
  EXPECT_EQ(r.summary.frames, 600);
  EXPECT_GT(r.summary.totalMs, 0.0);
  EXPECT_NEAR(r.summary.fps, 600 / (r.summary.totalMs / 1000), 0.01);
  EXPECT_GT(r.summary.median, 0.0);
  EXPECT_LE(r.summary.median, r.summary.p95);
  EXPECT_LE(r.summary.p95, r.summary.p99);
  EXPECT_LE(r.summary.p99, r.summary.worst);
  ASSERT_FALSE(r.rows.empty());
  long longest = 0;
  for (const Row& row : r.rows) {
    EXPECT_FALSE(row.part.empty());
    EXPECT_LE(row.frames, 600) << row.part;
    if (row.frames > 0) {
      EXPECT_LE(row.median, row.worst) << row.part;
    }
    longest = std::max(longest, row.frames);
  }
  EXPECT_EQ(longest, 600);  // the show's first parts run in every frame
  expectAddsUp(r);
  EXPECT_NE(readFile("Demo.log").find(out), std::string::npos);
}
