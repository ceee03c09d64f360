/*
 * Checks how names with backslashes and any letter case are turned into real paths below the
 * working directory, which acts as the data root. The first tests run tables of names through the
 * functions for checking, reading and writing, and then the refusal to write outside the root. The
 * last one counts directory searches to show when a remembered answer is used again. Files
 * differing just in letter case are created, so the file system must be case-sensitive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "assets/data_path.h"
#include "tests/support/test_support.h"

using ::testing::ExitedWithCode;

using DataPathTest = ScratchDirTest;

// ".." is refused as a whole component, even where the path would end inside the root, as in
// "data\\..\\data\\x"; within a longer name, as in "a..b", it is fine. Doubled separators pass,
// but a name must end in a file name, so a closing separator or "." is refused.
TEST_F(DataPathTest, NamesStayInsideTheDataRoot) {
  struct Case {
    const char* name;
    bool inside;
  } cases[] = {
      {"data\\font.raw", true}, {"font.raw", true},        {"a..b\\..c", true},
      {".\\data\\x", true},     {"", false},                {"/etc/passwd", false},
      {"\\etc\\passwd", false}, {"..\\x", false},           {"data\\..\\data\\x", false},
      {"data/../x", false},     {"data\\..", false},       {"data\\\\x", true},
      {"data\\", false},        {"data\\.", false},        {".", false},
  };
  for (const Case& c : cases) EXPECT_EQ(staysInDataRoot(c.name), c.inside) << c.name;
  EXPECT_FALSE(staysInDataRoot(nullptr));
}

// For "mixed\\A.TXT" no spelling matches exactly and both files match without regard to case;
// "A.txt" wins because 'A' (65) sorts before 'a' (97). "Folder.txt" and "folder.TXT" form a
// similar pair, where the component's place decides between folder and file.
TEST_F(DataPathTest, ResolvesBackslashesAndLetterCaseOfEachComponent) {
  writeFile("data/font.raw", "f");
  writeFile("Data2/Sub/File.TXT", "t");
  writeFile("mixed/a.txt", "lower");
  writeFile("mixed/A.txt", "upper");
  writeFile("Folder.txt/inner", "a folder with a file's name");
  writeFile("folder.TXT", "the file");
  writeFile("secret", "outside");
  std::filesystem::create_directory("data/empty");
  struct Case {
    const char* name;
    std::optional<std::string> path;
  } cases[] = {
      {"data\\font.raw", "data/font.raw"},
      {"data/font.raw", "data/font.raw"},
      {"DATA\\FONT.RAW", "data/font.raw"},
      {"data2\\sub\\file.txt", "Data2/Sub/File.TXT"},
      {"DATA2\\.\\Sub\\\\file.txt", "Data2/Sub/File.TXT"},
      {"mixed\\a.txt", "mixed/a.txt"},   // the exact spelling first
      {"mixed\\A.TXT", "mixed/A.txt"},   // then the first match in byte order
      {"folder.txt", "folder.TXT"},      // only a file can be the last component
      {"folder.txt\\INNER", "Folder.txt/inner"},
      {"data\\missing.raw", std::nullopt},
      {"data", std::nullopt},
      {"data\\empty", std::nullopt},
      {"data\\..\\data\\font.raw", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveDataPath(c.name), c.path) << c.name;

  // Moves the root one level down: "font.raw" is now found directly, while "secret" exists but
  // lies outside and must not be found, by a relative or an absolute name.
  std::filesystem::current_path("data");
  EXPECT_EQ(resolveDataPath("font.raw"), "font.raw");
  EXPECT_EQ(resolveDataPath("..\\secret"), std::nullopt);
  EXPECT_EQ(resolveDataPath("../secret"), std::nullopt);
  EXPECT_EQ(resolveDataPath((dir / "secret").c_str()), std::nullopt);
}

// Components that exist take their spelling on disk, and the rest keep the caller's letter case
// with backslashes turned into slashes. A missing folder is no error here: "missing\\Dir\\x.kv3"
// still yields a path.
TEST_F(DataPathTest, WritePathsMatchExistingPartsAndKeepTheRest) {
  writeFile("data/skull.kv3", "old twin");
  std::filesystem::create_directory("Data3");
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"DATA\\Skull.kv3", "data/skull.kv3"},
      {"data\\New.kv3", "data/New.kv3"},
      {"data3\\Water.kvf", "Data3/Water.kvf"},
      {"missing\\Dir\\x.kv3", "missing/Dir/x.kv3"},
      {"Demo.log", "Demo.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(writableDataPath(c.name), c.path) << c.name;
}

TEST_F(DataPathTest, WritingOutsideTheDataRootIsRefused) {
  for (const char* name : {"..\\up.kv3", "data\\..\\..\\x.kvf", "/tmp/x.kv3", "\\tmp\\x.kv3"}) {
    // Each refusal ends the process, so it runs in a child. The ".*" in the expected message
    // stands for the quoted name.
    EXPECT_EXIT(writableDataPath(name), ExitedWithCode(255),
                "Error: Refusing to write \".*\": file names must stay inside the data folder")
        << name;
  }
}

// A case-insensitive search is made once for a name while the folders it looked into stay as
// they were; a new entry, another working directory or a recent change makes it search again.
TEST_F(DataPathTest, SearchesAreRememberedWhileTheirFoldersStayUnchanged) {
  namespace fs = std::filesystem;
  writeFile("Data/Font.raw", "f");
  writeFile("other/Data/x", "x");
  // Dates a folder's last change an hour back, since answers from a folder changed just now are
  // not kept.
  auto settle = [](const fs::path& folder) {
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  settle(".");
  settle("Data");
  forgetDataPaths();
  // The counter is compared by difference, so searches made earlier do not matter.
  const long before = dataPathSearches();
  EXPECT_STREQ(dataFilePath("data\\font.raw"), "Data/Font.raw");
  EXPECT_EQ(dataFilePath("data\\missing.raw"), nullptr);
  // One search for each of the two names; the loop below adds none, so a miss is remembered as
  // well as a hit.
  EXPECT_EQ(dataPathSearches(), before + 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(dataFilePath("data\\font.raw"), "Data/Font.raw");
    EXPECT_EQ(dataFilePath("data\\missing.raw"), nullptr);
  }
  EXPECT_EQ(dataPathSearches(), before + 2);

  // Creating the file renews the folder's change time, which makes the remembered miss out of
  // date.
  writeFile("Data/MISSING.RAW", "now here");  // the folder changes: searched again, found
  EXPECT_STREQ(dataFilePath("data\\missing.raw"), "Data/MISSING.RAW");
  EXPECT_EQ(dataPathSearches(), before + 3);
  EXPECT_STREQ(dataFilePath("data\\missing.raw"), "Data/MISSING.RAW");
  EXPECT_EQ(dataPathSearches(), before + 4);  // a folder changed just now is not trusted yet
  // Removing the file changes the folder again, so the old hit must not be returned; this lookup
  // is the fifth search.
  fs::remove("Data/Font.raw");
  EXPECT_EQ(dataFilePath("data\\font.raw"), nullptr);

  // This root has a "Data" folder as well, but without the file. An answer carried over from the
  // first root would be wrong, so the sixth search is made here.
  fs::current_path("other");  // another data root: its own answer
  EXPECT_EQ(dataFilePath("data\\missing.raw"), nullptr);
  EXPECT_EQ(dataPathSearches(), before + 6);
}
