/*
 * Runs zuntool's pak commands as a separate process in a scratch folder and checks exit status,
 * text and files. One group of tests packs a small show folder and gets it back, through the
 * tool's own extraction and through the player's file layer. The other feeds in archives assembled
 * byte by byte from a count, 40-byte records and data, whose names or offsets are bad. Those tests
 * expect a refusal before any file is written.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

using PakCommandTest = ScratchDirTest;

namespace {

struct ToolRun {
  int status;
  std::string output;  // stdout and stderr together
};

ToolRun zuntool(const std::string& arguments) {
  const std::string command = std::string(ZUN_BINARY_DIR) + "/zuntool " + arguments + " 2>&1";
  // The status stays at -1 if the pipe cannot be opened or the tool does not exit by itself.
  ToolRun run{-1, ""};
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // The output is read to its end before the pipe is closed; closing earlier could stop a tool
  // that is still writing.
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Every regular file below the folder, by relative path, with its bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
  // Paths relative to the root make trees under different folders comparable, and the sorted map
  // makes the order of the directory walk irrelevant. Empty folders leave no trace.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[e.path().lexically_relative(root).string()] = readFile(e.path());
  return files;
}

// The low byte comes first: 82 gives the bytes 0x52 0x00. The value must fit in 16 bits, since
// higher bits are lost.
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

std::string record(const std::string& name, std::uint32_t offset, std::uint32_t size) {
  // A record is 32 + 4 + 4 = 40 bytes, the name padded with zero bytes. A name over 32 characters
  // would be cut by the resize without notice.
  std::string field = name;
  field.resize(32, '\0');
  return field + le32(offset) + le32(size);
}

std::vector<std::string> listedNames(const std::string& listing) {
  std::vector<std::string> names;
  // A name runs to the first space of its line, so names with spaces do not work here. The listing
  // must end in a line feed: without one, npos + 1 wraps to 0 and the loop starts over.
  for (std::size_t at = 0; at < listing.size(); at = listing.find('\n', at) + 1)
    names.push_back(listing.substr(at, listing.find(' ', at) - at));
  return names;
}

void makeShowFolder() {
  // The length 10 keeps the leading zero byte, at which the literal would otherwise end. The CR LF
  // pair would expose a read or write in text mode.
  writeFile("show/data/font.raw", std::string("\x00\x01\r\n\xff font", 10));
  // 70000 bytes is more than 16 bits can count, so a size or offset cut to 16 bits would show.
  writeFile("show/data/scenes/Intro.kv3", std::string(70000, 'k'));
  writeFile("show/test.kvp", "KVP0.17");
  writeFile("show/data/empty.txt", "");
  writeFile("show/zz_music.ogg", "OggS and then some sound");
  writeFile("show/Upper.TXT", "capital letters sort before lower case ones");
}

}  // namespace

TEST_F(PakCommandTest, CreateListExtractReproducesTheFolder) {
  makeShowFolder();
  ToolRun created = zuntool("pak create show.pak show");
  ASSERT_EQ(created.status, 0) << created.output;
  EXPECT_EQ(created.output, "show.pak: 6 entries\n");

  // Names in byte order with backslashes, the music last; data packed behind the directory.
  const std::vector<std::pair<std::string, std::uint32_t>> expected = {
      {"Upper.TXT", 43},       {"data\\empty.txt", 0}, {"data\\font.raw", 10},
      {"data\\scenes\\Intro.kv3", 70000}, {"test.kvp", 7},  {"zz_music.ogg", 24},
  };
  std::string listing;
  // Data starts after the 2-byte count and six 40-byte records, at 242. Each entry adds its size:
  // Upper.TXT takes 242 to 284, and the empty file and font.raw both start at 285. The sum after
  // the last entry, 70326, must be the size of the archive.
  std::uint32_t offset = 2 + 40 * 6;
  for (const auto& [name, size] : expected) {
    char line[128];
    std::snprintf(line, sizeof line, "%-31s %10u %10u\n", name.c_str(), offset, size);
    listing += line;
    offset += size;
  }
  ToolRun listed = zuntool("pak list show.pak");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.output, listing);
  EXPECT_EQ(fs::file_size("show.pak"), offset);

  ToolRun extracted = zuntool("pak extract show.pak out");
  ASSERT_EQ(extracted.status, 0) << extracted.output;
  EXPECT_EQ(tree("out"), tree("show"));

  // The same folder gives the same archive, byte for byte.
  ASSERT_EQ(zuntool("pak create again.pak show").status, 0);
  EXPECT_EQ(readFile("again.pak"), readFile("show.pak"));
}

TEST_F(PakCommandTest, ThePlayersFileLayerReadsEveryEntryTheToolWrote) {
  // The folder stays under show/, so names such as data\font.raw have no loose counterpart in the
  // current directory.
  makeShowFolder();
  ASSERT_EQ(zuntool("pak create zun.pak show").status, 0);
  pakInit("zun.pak");
  ASSERT_STREQ(pakArchiveName(), "zun.pak");
  for (const auto& [path, bytes] : tree("show")) {
    std::string name = path;
    // The archive stores backslashes, whereas the paths from the directory walk have forward
    // slashes.
    for (char& c : name)
      if (c == '/') c = '\\';
    int handle = pakOpen(name.c_str(), "rb");
    ASSERT_GE(handle, 0) << name;
    EXPECT_NE(pakEntryOffset(handle), 0u) << name;  // from the archive, not a loose file
    // Seeking to the end and asking for the position gives the entry's size, not its place in the
    // archive.
    pakSeek(handle, 0, 2);
    ASSERT_EQ(pakTell(handle), bytes.size()) << name;
    pakSeek(handle, 0, 0);
    std::string read(bytes.size(), '\0');
    // An empty entry has no item to read, so a count of 1 is expected only when there are bytes.
    if (!bytes.empty()) {
      EXPECT_EQ(pakRead(read.data(), bytes.size(), 1, handle), 1u);
    }
    EXPECT_EQ(read, bytes) << name;
    // End of file holds as soon as the position reaches the end, with no further read needed; for
    // the empty entry it holds at once.
    EXPECT_TRUE(pakEof(handle));
    pakClose(handle);
  }
  pakExit();
}

TEST_F(PakCommandTest, CreateRefusesWhatAnArchiveCannotHold) {
  writeFile("long/data/a_name_that_is_too_long.pak", "x");  // 32 characters with "data\"
  ToolRun run = zuntool("pak create long.pak long");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "zuntool pak: long.pak: entry name 'data\\a_name_that_is_too_long.pak' has 32 "
            "characters; at most 31 fit\n");
  // The name is refused without leaving a partial archive behind.
  EXPECT_FALSE(fs::exists("long.pak"));

  run = zuntool("pak create x.pak missing");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "zuntool pak: missing: not a folder\n");

  for (const char* args : {"pak", "pak create x.pak", "pak list", "pak extract x.pak", "pak pack a b"}) {
    run = zuntool(args);
    EXPECT_EQ(run.status, 2) << args;
    // rfind with start position 0 can match only at the beginning, so this asks whether the output
    // starts with the usage text.
    EXPECT_EQ(run.output.rfind("usage: zuntool pak create ARCHIVE DIR\n", 0), 0u) << args;
  }
}

TEST_F(PakCommandTest, CreateSkipsTheArchiveInsideItsFolderAndNotesSeveralMusicFiles) {
  writeFile("show/a.wav", "one");
  writeFile("show/b.MP3", "two");
  writeFile("show/c.txt", "three");
  // A file already stands where the archive is to be written, inside the folder being packed. It
  // must not become an entry, hence 3 entries and not 4.
  writeFile("show/zun.pak", "an older archive");
  ToolRun run = zuntool("pak create show/zun.pak show");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            "zuntool pak: note: 2 music files; only the last, b.MP3, plays cleanly\n"
            "show/zun.pak: 3 entries\n");
  // Music goes behind the other files, and .MP3 counts as music in capitals too. By name alone,
  // a.wav would come first.
  EXPECT_EQ(listedNames(zuntool("pak list show/zun.pak").output),
            (std::vector<std::string>{"c.txt", "a.wav", "b.MP3"}));
}

TEST_F(PakCommandTest, ExtractRefusesNamesThatLeaveTheFolderAndWritesNothing) {
  for (const char* bad : {"..\\evil.txt", "\\abs.txt", "/abs.txt", "data\\..\\..\\evil.txt",
                          "data\\", "data\\."}) {
    const std::string name = bad;
    // Two records put the data at 2 + 2 * 40 = 82: "ok" fills 82 and 83, and "!" is at 84. The
    // good entry stands first, so extracting entry by entry without checking all names beforehand
    // would leave a file behind.
    const std::string archive =
        le16(2) + record("data\\ok.txt", 82, 2) + record(name, 84, 1) + "ok" + "!";
    writeFile("bad.pak", archive);
    ToolRun run = zuntool("pak extract bad.pak out");
    EXPECT_EQ(run.status, 1) << name;
    // Entries are numbered from 0, so entry 1 is the second record.
    EXPECT_EQ(run.output, "zuntool pak: bad.pak: entry 1 '" + name + "': the name would leave out\n");
    EXPECT_FALSE(fs::exists("out"));
    EXPECT_FALSE(fs::exists("evil.txt"));
  }
}

// Empty and "." components name nothing, as the player reads such names.
TEST_F(PakCommandTest, ExtractSkipsComponentsThatNameNothing) {
  // The name splits into "data", "", "." and "twice.txt"; dropping the middle two leaves
  // data/twice.txt. With one record the data starts at 2 + 40 = 42.
  writeFile("odd.pak", le16(1) + record("data\\\\.\\twice.txt", 42, 2) + "ok");
  ToolRun run = zuntool("pak extract odd.pak out");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(readFile("out/data/twice.txt"), "ok");
}

TEST_F(PakCommandTest, DamagedArchivesAreReportedWithoutReadingOutsideTheFile) {
  // A directory of three entries in a file that holds one record.
  writeFile("short.pak", le16(3) + record("a", 42, 0));
  // Three records would need 2 + 3 * 40 = 122 bytes, but the file has 42.
  for (const char* args : {"pak list short.pak", "pak extract short.pak out"}) {
    ToolRun run = zuntool(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "zuntool pak: short.pak: the directory of 3 entries runs past the end of the file\n");
  }
  // The second entry's data would end one byte past the file.
  writeFile("outside.pak", le16(2) + record("a", 82, 1) + record("b", 82, 2) + "x");
  // The file is 83 bytes long and entry b claims 82 + 2 = 84. Listing prints both records before
  // it reports the error, so a damaged archive can still be looked at.
  ToolRun listed = zuntool("pak list outside.pak");
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.output, std::string("a                                       82          1\n") +
                               "b                                       82          2\n" +
                               "zuntool pak: outside.pak: entry 1 'b': its data run past the end of the file\n");
  // Extraction checks first and writes nothing, not even the intact entry a.
  ToolRun extracted = zuntool("pak extract outside.pak out");
  EXPECT_EQ(extracted.status, 1);
  EXPECT_EQ(extracted.output,
            "zuntool pak: outside.pak: entry 1 'b': its data run past the end of the file\n");
  EXPECT_FALSE(fs::exists("out"));
  // One byte cannot hold the 2-byte entry count.
  writeFile("tiny.pak", "x");
  EXPECT_EQ(zuntool("pak list tiny.pak").output, "zuntool pak: tiny.pak: too short for an archive\n");
  EXPECT_EQ(zuntool("pak list none.pak").output, "zuntool pak: none.pak: No such file or directory\n");
}
