/*
 * Checks the archive writer by reading its output back as raw bytes, without the reading side, so
 * that an error shared by both could not hide. The layout is a 2-byte count, one 40-byte record
 * per entry and then the data in the same order. Refusals are tested against an archive already in
 * place, which must survive them unchanged, and the folder is listed afterwards to catch
 * leftovers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pak_writer.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

using PakWriterTest = ScratchDirTest;

namespace {

// Starts at the highest byte and shifts down to the lowest, so 7a 00 gives 0x7a, which is 122.
// at() throws if the archive is shorter than expected.
std::uint32_t readLittleEndian(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  return value;
}

// What the folder holds, sorted: temporary files left behind would show up here.
std::vector<std::string> folderContents() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST_F(PakWriterTest, WritesCountDirectoryAndRawDataInTheCallersOrder) {
  writeFile("source.bin", std::string("\x00\x01\x02music", 8));
  // The third field names a file to take the data from; when it is empty, the second field is the
  // data. The names are deliberately out of alphabetical order, so a sorted directory would fail.
  const std::vector<PakWriterEntry> entries = {
      {"data\\zebra.txt", "zz\r\n", ""},
      {"data\\a.raw", "", ""},
      {"data\\music.wav", "", "source.bin"},
  };
  std::string error;
  ASSERT_TRUE(writePakArchive("out.pak", entries, error)) << error;
  EXPECT_EQ(error, "");
  const std::string pak = readFile("out.pak");
  const std::uint32_t dataStart = 2 + 3 * 40;
  ASSERT_EQ(pak.size(), dataStart + 4 + 0 + 8);
  EXPECT_EQ(readLittleEndian(pak, 0, 2), 3u);
  // The data starts at 2 + 3 * 40 = 122 and the first entry takes 4 bytes. The empty entry
  // therefore gets offset 126 and shares it with the music behind it.
  const std::uint32_t offsets[] = {dataStart, dataStart + 4, dataStart + 4};
  const std::uint32_t sizes[] = {4, 0, 8};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t record = 2 + 40 * i;
    // The name field is compared over its full 32 bytes, so the padding must be NUL as well.
    EXPECT_EQ(pak.substr(record, 32), entries[i].name + std::string(32 - entries[i].name.size(), '\0'));
    EXPECT_EQ(readLittleEndian(pak, record + 32, 4), offsets[i]) << i;
    EXPECT_EQ(readLittleEndian(pak, record + 36, 4), sizes[i]) << i;
  }
  EXPECT_EQ(pak.substr(dataStart), std::string("zz\r\n\x00\x01\x02music", 12));
  EXPECT_EQ(folderContents(), (std::vector<std::string>{"out.pak", "source.bin"}));
}

TEST_F(PakWriterTest, EmptyArchiveIsJustTheCount) {
  std::string error;
  ASSERT_TRUE(writePakArchive("empty.pak", {}, error)) << error;
  EXPECT_EQ(readFile("empty.pak"), std::string(2, '\0'));
}

TEST_F(PakWriterTest, RefusesBadNamesAndLeavesTheOldArchiveAlone) {
  const std::string name31(31, 'n');
  struct Case {
    std::vector<PakWriterEntry> entries;
    std::string message;
  };
  // Each row breaks one rule. The message must contain the given text, and every refusal begins
  // with the name of the archive.
  const Case cases[] = {
      {{{name31 + "x", "a", ""}}, "has 32 characters; at most 31 fit"},
      {{{"", "a", ""}}, "an entry has an empty name"},
      {{{"data/font.raw", "a", ""}}, "holds '/'; names use backslash separators"},
      {{{std::string("a\0b", 3), "a", ""}}, "holds a NUL byte"},
      {{{"data\\Font.raw", "a", ""}, {"DATA\\font.RAW", "b", ""}},
       "'DATA\\font.RAW' appears twice (letter case is ignored in lookups)"},
      {{{"data\\gone.raw", "", "no-such-file"}}, "no-such-file: No such file or directory"},
  };
  // Recreating the archive is not enough to pass: these exact bytes must still be there after each
  // refusal, so nothing may touch the target before all entries are accepted.
  writeFile("out.pak", "previous archive");
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(writePakArchive("out.pak", c.entries, error)) << c.message;
    EXPECT_EQ(error.rfind("out.pak: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(readFile("out.pak"), "previous archive");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"out.pak"});
  }
  std::string error;
  EXPECT_TRUE(writePakArchive("out.pak", {{name31, "ok", ""}}, error)) << error;
  // 31 characters and the terminator fill the field exactly, which makes this the longest name
  // that works.
  EXPECT_EQ(readFile("out.pak").substr(2, 32), name31 + '\0');
}

TEST_F(PakWriterTest, HoldsUpTo65535EntriesAndRefusesOneMore) {
  std::vector<PakWriterEntry> entries(65535);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].name = "e" + std::to_string(i);
  std::string error;
  ASSERT_TRUE(writePakArchive("big.pak", entries, error)) << error;
  const std::string pak = readFile("big.pak");
  EXPECT_EQ(readLittleEndian(pak, 0, 2), 65535u);
  EXPECT_EQ(pak.size(), 2u + 40u * 65535u);
  // The last record starts at 2 + 40 * 65534. Looking at it shows that the index did not wrap on
  // the way.
  EXPECT_EQ(pak.substr(2 + 40 * 65534, 7), std::string("e65534\0", 7));

  // One more makes 65536, which a 16-bit count would store as 0. It is refused, and the large
  // archive written before stays as it was.
  entries.push_back({"one-more", "", ""});
  EXPECT_FALSE(writePakArchive("big.pak", entries, error));
  EXPECT_EQ(error, "big.pak: 65536 entries; an archive holds at most 65535");
  EXPECT_EQ(readFile("big.pak"), pak);
}

TEST_F(PakWriterTest, UnwritableFolderIsReportedWithoutAFile) {
  std::string error;
  EXPECT_FALSE(writePakArchive("missing-folder/out.pak", {{"a", "b", ""}}, error));
  EXPECT_EQ(error, "missing-folder/out.pak: No such file or directory");
  // The writer does not create the folder it is missing.
  EXPECT_FALSE(fs::exists("missing-folder"));
}
