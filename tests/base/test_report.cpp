/*
 * Drives the log, warning and error output and compares what reaches Demo.log, standard error and
 * the exit status. The tests prepare, remove or block the log by its relative name before calling
 * demoLog. Whether stats are shown decides if demoLog writes at all, while warnings and errors
 * stay out of the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/report.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

using ReportTest = ScratchDirTest;

// Nothing here switches stats off: the test relies on that being the state at its start.
TEST_F(ReportTest, LogIsNeverWrittenWithStatsOff) {
  writeFile("Demo.log", "old run\n");
  demoLog("hello %d\n", 1);
  EXPECT_EQ(readFile("Demo.log"), "old run\n");
  fs::remove("Demo.log");
  demoLog("again\n");
  EXPECT_FALSE(fs::exists("Demo.log"));
}

TEST_F(ReportTest, FirstMessageEmptiesTheLogAndLaterOnesAppend) {
  writeFile("Demo.log", "previous run that must vanish\n");
  setShowStats(true);
  demoLog("first %s", "part");  // no line end: the next message continues the line
  EXPECT_EQ(readFile("Demo.log"), "first part");  // on disk as soon as demoLog returns
  demoLog(" and %d\n", 2);
  demoLog("%.2f\n", 1.5);
  EXPECT_EQ(readFile("Demo.log"), "first part and 2\n1.50\n");
}

TEST_F(ReportTest, UnwritableLogDropsMessagesAndLaterOnesTryAgain) {
  setShowStats(true);
  // The failed open must not use up the single emptying of the log or block later messages.
  fs::create_directory("Demo.log");  // cannot be opened as a file
  demoLog("lost\n");
  fs::remove("Demo.log");
  demoLog("kept\n");
  EXPECT_EQ(readFile("Demo.log"), "kept\n");
}

TEST_F(ReportTest, ErrorEndsWith255AndPrintsTheTextCutTo511Characters) {
  const std::string longText(600, 'x');
  const std::string cut(511, 'x');
  // The exit happens in a child process, so the test run goes on. The line end right after the
  // 511th x makes a longer text fail.
  EXPECT_EXIT(demoError("%s", longText.c_str()), ::testing::ExitedWithCode(255),
              "Error: " + cut + "\n$");
  EXPECT_EXIT(demoError("bad %s %d", "thing", 7), ::testing::ExitedWithCode(255),
              "Error: bad thing 7");
}

TEST_F(ReportTest, ErrorIsNotLogged) {
  setShowStats(true);
  demoLog("before\n");
  EXPECT_EXIT(demoError("fatal"), ::testing::ExitedWithCode(255), "fatal");
  EXPECT_EQ(readFile("Demo.log"), "before\n");
}

TEST_F(ReportTest, WarningPrintsAndReturns) {
  setShowStats(true);
  ::testing::internal::CaptureStderr();
  demoWarning("Sound file not found!\n%s", "Disabling sound");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Warning: Sound file not found!\nDisabling sound\n");
  EXPECT_FALSE(fs::exists("Demo.log"));  // nothing logged
}
