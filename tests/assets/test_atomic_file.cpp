/*
 * Checks that a file written through AtomicFile appears under its name on commit and not before,
 * and that discarding or failing leaves no stray file. The tests use relative names and count the
 * entries of the working folder, so they rely on starting in an empty one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/atomic_file.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

using AtomicFileTest = ScratchDirTest;

namespace {

// Counts files and folders directly in the working folder, without going into subfolders, so a
// leftover temporary file shows up.
std::size_t entriesInFolder() {
  std::size_t n = 0;
  for (auto it = fs::directory_iterator("."); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

}  // namespace

TEST_F(AtomicFileTest, CommitReplacesTheFileOnlyWhenComplete) {
  writeFile("twin.kv3", "old");
  AtomicFile file;
  ASSERT_TRUE(atomicFileOpen(file, "twin.kv3"));
  std::fputs("new contents", file.stream);
  // Moves the text out of the stdio buffer, so that reading by path below can see it.
  std::fflush(file.stream);
  EXPECT_EQ(readFile("twin.kv3"), "old");  // still the old one while writing
  EXPECT_EQ(readFile(file.tempPath), "new contents");
  EXPECT_EQ(fs::path(file.tempPath).parent_path(), fs::path(""));  // same folder: rename works
  ASSERT_TRUE(atomicFileCommit(file));
  EXPECT_EQ(readFile("twin.kv3"), "new contents");
  // Just the target is left: the temporary file took its name.
  EXPECT_EQ(entriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, DiscardLeavesNothing) {
  AtomicFile file;
  ASSERT_TRUE(atomicFileOpen(file, "twin.kv3"));
  std::fputs("half", file.stream);
  atomicFileDiscard(file);
  EXPECT_EQ(entriesInFolder(), 0u);
}

// The block runs in a child process. _exit skips destructors and stdio's own clean-up, much like a
// sudden end. Status 7 proves that the write was reached, as a failed open gives 1. A leftover
// temporary file is allowed here.
TEST_F(AtomicFileTest, ProcessEndingMidWriteLeavesNoFileUnderTheName) {
  EXPECT_EXIT(
      {
        AtomicFile file;
        if (!atomicFileOpen(file, "twin.kv3")) _exit(1);
        std::fputs("half written", file.stream);
        std::fflush(file.stream);
        _exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_FALSE(fs::exists("twin.kv3"));
}

TEST_F(AtomicFileTest, FailuresReportFalse) {
  AtomicFile file;
  EXPECT_FALSE(atomicFileOpen(file, "no-folder/twin.kv3"));
  EXPECT_EQ(file.stream, nullptr);
  // Committing after a failed open must report false too, with the stream still null.
  EXPECT_FALSE(atomicFileCommit(file));
  fs::create_directory("taken");
  fs::create_directory("taken/inside");  // a non-empty folder cannot be replaced by a file
  ASSERT_TRUE(atomicFileOpen(file, "taken"));
  EXPECT_FALSE(atomicFileCommit(file));
  EXPECT_TRUE(fs::is_directory("taken/inside"));
  // The one entry is the folder "taken", so the failed commit has removed its temporary file.
  EXPECT_EQ(entriesInFolder(), 1u);
}
