#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pak_directory.h"
#include "assets/pak_writer.h"
#include "tests/support/test_support.h"
#include "tools/pak_extract.h"

namespace fs = std::filesystem;

using PakExtractTest = ScratchDirTest;

// The writer meets links that appeared in its folder behind the checks' back (another process
// of the same user): it opens every component relative to its parent without following a link
// and makes every file new, so nothing is written outside the folder.
TEST_F(PakExtractTest, TheWriterNeverFollowsALinkPlantedInItsFolder) {
  std::string error;
  ASSERT_TRUE(writePakArchive("show.pak",
                              {{"data\\x.txt", "archive bytes", ""},
                               {"top.txt", "archive bytes", ""},
                               {"new.txt", "archive bytes", ""},
                               {"deep\\er\\y.txt", "archive bytes", ""}},
                              error))
      << error;
  fs::create_directories("outside");
  writeFile("outside/top.txt", "keep");
  fs::create_directories("stage/deep");
  fs::create_directory_symlink("../outside", "stage/data");
  fs::create_symlink("../outside/top.txt", "stage/top.txt");
  fs::create_symlink("../outside/new.txt", "stage/new.txt");  // dangling: O_CREAT would make it
  fs::create_directory_symlink("../../outside", "stage/deep/er");

  std::FILE* archive = std::fopen("show.pak", "rb");
  ASSERT_NE(archive, nullptr);
  const PakDirectory directory = readPakDirectory(archive);
  const int stage = open("stage", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(stage, 0);
  const char* const failures[] = {
      "out/data: a symbolic link, which extract never follows",
      "out/top.txt: a symbolic link, which extract never follows",
      "out/new.txt: a symbolic link, which extract never follows",
      "out/deep/er: a symbolic link, which extract never follows",
  };
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    const std::vector<PakDirectoryEntry> one = {directory.entries[i]};
    const PakExtractPlan plan = planPakExtraction("show.pak", "out", one);
    ASSERT_EQ(plan.error, "");
    error.clear();
    EXPECT_FALSE(writePakEntries(fileno(archive), one, plan.paths, stage, "out", error));
    EXPECT_EQ(error, failures[i]);
  }
  close(stage);
  std::fclose(archive);
  std::vector<std::string> outside;
  for (const auto& e : fs::directory_iterator("outside")) outside.push_back(e.path().string());
  EXPECT_EQ(outside, std::vector<std::string>{"outside/top.txt"});
  EXPECT_EQ(readFile("outside/top.txt"), "keep");
}
