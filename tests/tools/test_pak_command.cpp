/*
 * Runs the built zuntool as a child process in each test's scratch folder and compares its exit
 * status, its exact text and the files it leaves behind. Archives come from the tool itself for
 * the round trips, and are put together byte by byte for contents the tool is expected to reject
 * or treat specially. The helpers follow the archive's layout: a 16-bit entry count, one 40-byte
 * record per entry, then the data the records point at. Two archives from the tool are also
 * checked against each other, and one is read back through the player's file layer.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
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

// status is the exit code, or -1 when the pipe could not be opened or the command did not exit
// normally; no test expects -1, so such a run fails its check.
struct ToolRun {
  int status;
  std::string output;  // stdout and stderr together
};

// The arguments reach a shell unquoted, so a space separates them and shell characters would be
// interpreted. Both streams share one pipe, so the expected texts also fix the order of listing
// lines, notes and errors.
ToolRun zuntool(const std::string& arguments) {
  const std::string command = std::string(ZUN_BINARY_DIR) + "/zuntool " + arguments + " 2>&1";
  ToolRun run{-1, ""};
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // The pipe is drained first: closing it early could end the tool with SIGPIPE, and pclose also
  // waits for the child, whose status is only known then.
  int raw = pclose(pipe);
  // pclose returns a wait status, not the exit code, so it has to be unpacked before it is
  // compared with 0, 1 or 2.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Every regular file below the folder, by relative path, with its bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
  // The map makes two trees comparable whatever order the directory is walked in. Empty folders
  // leave no trace in it.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[e.path().lexically_relative(root).string()] = readFile(e.path());
  return files;
}

// The braces build the string from two characters, so a zero byte is kept: 242 becomes F2 00.
// Values must fit 16 bits.
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Low half first: 100000 is 0x000186A0 and becomes A0 86 01 00.
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// One 40-byte directory record: the name padded with NULs to 32 bytes, then offset and size. A
// name of exactly 32 characters fills the field and leaves no NUL, which the test of a cut name
// relies on.
std::string record(const std::string& name, std::uint32_t offset, std::uint32_t size) {
  std::string field = name;
  field.resize(32, '\0');
  return field + le32(offset) + le32(size);
}

// Takes the text before the first space of each line, so names must hold no space. The listing
// must end with a newline: the position after it then equals the size and ends the loop.
std::vector<std::string> listedNames(const std::string& listing) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < listing.size(); at = listing.find('\n', at) + 1)
    names.push_back(listing.substr(at, listing.find(' ', at) - at));
  return names;
}

void makeShowFolder() {
  // The length is given because the text starts with a NUL. The NUL, the CR LF pair and the 0xFF
  // byte would show up any text-mode translation or string handling on the way.
  writeFile("show/data/font.raw", std::string("\x00\x01\r\n\xff font", 10));
  // 70000 bytes do not fit in 16 bits, so this entry's size and the offsets after it need the
  // upper half of their fields.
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
  // Data starts at 2 + 40 * 6 = 242. Upper.TXT fills 242 to 284, so the empty file and font.raw
  // both get offset 285, and Intro.kv3 starts at 295.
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
  // After the loop offset is the end of the last entry, 70326, so the archive has no padding and
  // nothing behind its data.
  EXPECT_EQ(fs::file_size("show.pak"), offset);

  ToolRun extracted = zuntool("pak extract show.pak out");
  ASSERT_EQ(extracted.status, 0) << extracted.output;
  EXPECT_EQ(extracted.output, "out: 6 files\n");
  EXPECT_EQ(tree("out"), tree("show"));
  // The folder gets the permissions of any new folder, not those of a private temporary one.
  const mode_t mask = umask(0);
  // The mask can only be read by setting it, so the old value goes back at once, before it affects
  // later files or child processes.
  umask(mask);
  // With a mask of 022, for instance, the folder must have 0755.
  EXPECT_EQ(static_cast<mode_t>(fs::status("out").permissions()), 0777 & ~mask);

  // The same folder gives the same archive, byte for byte.
  ASSERT_EQ(zuntool("pak create again.pak show").status, 0);
  EXPECT_EQ(readFile("again.pak"), readFile("show.pak"));
}

TEST_F(PakCommandTest, ThePlayersFileLayerReadsEveryEntryTheToolWrote) {
  makeShowFolder();
  ASSERT_EQ(zuntool("pak create zun.pak show").status, 0);
  pakInit("zun.pak");
  // Without this check a failed opening would only show later, as entries that cannot be found.
  ASSERT_STREQ(pakArchiveName(), "zun.pak");
  for (const auto& [path, bytes] : tree("show")) {
    std::string name = path;
    for (char& c : name)
      if (c == '/') c = '\\';
    int handle = pakOpen(name.c_str(), "rb");
    ASSERT_GE(handle, 0) << name;
    // Data begins behind the directory, at 242 here, so even the empty entry has an offset other
    // than 0.
    EXPECT_NE(pakEntryOffset(handle), 0u) << name;  // from the archive, not a loose file
    // Position must count from the entry's start, not the archive's: at the end it equals the
    // entry's size.
    pakSeek(handle, 0, 2);
    ASSERT_EQ(pakTell(handle), bytes.size()) << name;
    pakSeek(handle, 0, 0);
    std::string read(bytes.size(), '\0');
    // The read asks for one item of the entry's full size, so a result of 1 means all bytes
    // arrived. An empty entry has no such item to ask for.
    if (!bytes.empty()) {
      EXPECT_EQ(pakRead(read.data(), bytes.size(), 1, handle), 1u);
    }
    EXPECT_EQ(read, bytes) << name;
    // The end must be reported as soon as the last byte is read, without a further read as feof
    // would need, and for the empty entry with no read at all.
    EXPECT_TRUE(pakEof(handle));
    pakClose(handle);
  }
  pakExit();
}

// Exit status 1 stands for a well-formed command that could not be carried out, 2 for a command
// line that is itself wrong.
TEST_F(PakCommandTest, CreateRefusesWhatAnArchiveCannotHold) {
  writeFile("long/data/a_name_that_is_too_long.pak", "x");  // 32 characters with "data\"
  ToolRun run = zuntool("pak create long.pak long");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "zuntool pak: long.pak: entry name 'data\\a_name_that_is_too_long.pak' has 32 "
            "characters; at most 31 fit\n");
  EXPECT_FALSE(fs::exists("long.pak"));

  run = zuntool("pak create x.pak missing");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "zuntool pak: missing: not a folder\n");

  for (const char* args :
       {"pak", "pak create x.pak", "pak list", "pak extract x.pak", "pak pack a b"}) {
    run = zuntool(args);
    EXPECT_EQ(run.status, 2) << args;
    // rfind with position 0 tests only the start of the text, so the rest of the usage message may
    // change freely.
    EXPECT_EQ(run.output.rfind("usage: zuntool pak create ARCHIVE DIR\n", 0), 0u) << args;
  }
}

TEST_F(PakCommandTest, CreateSkipsTheArchiveInsideItsFolderAndNotesSeveralMusicFiles) {
  writeFile("show/a.wav", "one");
  writeFile("show/b.MP3", "two");
  writeFile("show/c.txt", "three");
  // The target already exists inside the source folder; were it packed too, the count below would
  // be 4.
  writeFile("show/zun.pak", "an older archive");
  ToolRun run = zuntool("pak create show/zun.pak show");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            "zuntool pak: note: 2 music files; only the last, b.MP3, plays cleanly\n"
            "show/zun.pak: 3 entries\n");
  // Music moves behind the other files whatever the case of its extension, so c.txt comes before
  // a.wav.
  EXPECT_EQ(listedNames(zuntool("pak list show/zun.pak").output),
            (std::vector<std::string>{"c.txt", "a.wav", "b.MP3"}));
}

// An archive of the given names, each entry holding its own index as data.
std::string archiveOf(const std::vector<std::string>& names) {
  // Each entry has one byte of data, a digit, so at most ten names make sense. Two names give a
  // start of 82, offsets 82 and 83, and the data "01".
  std::string directory = le16(static_cast<unsigned>(names.size())), data;
  const std::uint32_t start = 2 + 40 * static_cast<std::uint32_t>(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    directory += record(names[i], start + static_cast<std::uint32_t>(data.size()), 1);
    data += static_cast<char>('0' + i);
  }
  return directory + data;
}

// Names of everything in the folder, links included, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  // The iterator names links without following them, so a dangling link or a leftover staging
  // folder is seen as well.
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PakCommandTest, ExtractRefusesBadNamesAndClashesBeforeWritingAnything) {
  // 5 + 24 + 3 = 32 characters. The full name ends in the harmless component ".x", but its first
  // 31 characters end in ".", so the check must look at the name as cut.
  const std::string cut = std::string("data\\") + std::string(24, 'n') + "\\.x";  // 32 bytes
  ASSERT_EQ(cut.size(), 32u);
  const std::string leaves = "': the name would leave out\n";
  const std::string nothing = "': the name has an empty or \".\" component\n";
  // Most cases put a good entry before the bad one: an extractor that checked each name just
  // before writing it would already have left the first file behind.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"data\\ok.txt", "..\\evil.txt"}, "entry 1 '..\\evil.txt" + leaves},
      {{"data\\ok.txt", "\\abs.txt"}, "entry 1 '\\abs.txt" + leaves},
      {{"data\\ok.txt", "/abs.txt"}, "entry 1 '/abs.txt" + leaves},
      {{"data\\ok.txt", "data\\..\\..\\evil.txt"}, "entry 1 'data\\..\\..\\evil.txt" + leaves},
      {{"data\\ok.txt", "data\\"}, "entry 1 'data\\" + nothing},
      {{"data\\ok.txt", "data\\."}, "entry 1 'data\\." + nothing},
      {{"data\\ok.txt", "data\\.\\twice.txt"}, "entry 1 'data\\.\\twice.txt" + nothing},
      {{"data\\ok.txt", "data\\\\twice.txt"}, "entry 1 'data\\\\twice.txt" + nothing},
      {{"data\\ok.txt", ".\\x.txt"}, "entry 1 '.\\x.txt" + nothing},
      {{"data\\ok.txt", cut},
       "entry 1 '" + cut.substr(0, 31) +
           "': the name has an empty or \".\" component (as cut to 31 characters)\n"},
      {{"data\\ok.txt", ""}, "entry 1 '': the name is empty\n"},
      // Clashes, matched without regard to letter case as the player finds names.
      {{"data\\a.txt", "DATA\\A.TXT"},
       "entry 1 'DATA\\A.TXT': names the same file as entry 0 'data\\a.txt'\n"},
      {{"x", "b", "x"}, "entry 2 'x': names the same file as entry 0 'x'\n"},
      {{"data\\a", "data\\a\\b"},
       "entry 1 'data\\a\\b': needs a folder where entry 0 'data\\a' is a file\n"},
      {{"data\\a\\b", "Data\\A"},
       "entry 1 'Data\\A': names a file where entry 0 'data\\a\\b' needs a folder\n"},
  };
  for (const auto& [names, message] : cases) {
    // Extract refuses an existing target, so a folder left by one failing case would hide the
    // result of the next.
    fs::remove_all("out");
    writeFile("bad.pak", archiveOf(names));
    ToolRun run = zuntool("pak extract bad.pak out");
    EXPECT_EQ(run.status, 1) << message;
    EXPECT_EQ(run.output, "zuntool pak: bad.pak: " + message);
    // Neither the target nor a staging folder beside it may remain.
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"bad.pak"}) << message;
  }
}

// Folders that differ only in letter case are one folder, spelled as its first entry spells it.
TEST_F(PakCommandTest, ExtractWritesFoldersOfOneNameInOneSpelling) {
  // The second entry takes "Data" from the first but introduces "Sub"; the third is spelled
  // differently in both parts and must land in Data/Sub.
  writeFile("case.pak", archiveOf({"Data\\a.txt", "DATA\\Sub\\b.txt", "data\\sub\\c.txt"}));
  ToolRun run = zuntool("pak extract case.pak out/");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "out/: 3 files\n");
  const std::map<std::string, std::string> expected = {
      {"Data/a.txt", "0"}, {"Data/Sub/b.txt", "1"}, {"Data/Sub/c.txt", "2"}};
  EXPECT_EQ(tree("out"), expected);
}

// The target is made by extract; an existing one is never written into, so nothing the archive
// names can pass through a link that was there before.
TEST_F(PakCommandTest, ExtractRefusesAnExistingTargetAndNeverWritesThroughALink) {
  writeFile("show.pak", archiveOf({"data\\x.txt", "top.txt"}));
  fs::create_directory("outside");
  writeFile("outside/top.txt", "keep");
  fs::create_directory("empty");
  fs::create_directories("linked");
  // A link's relative target counts from the link's own folder, so linked/data leads to outside,
  // and writing data\x.txt through it would create outside/x.txt.
  fs::create_directory_symlink("../outside", "linked/data");
  fs::create_symlink("outside/top.txt", "linked-file");
  fs::create_directory_symlink("outside", "linked-folder");
  // A test that follows links would call this name free; the link itself has to count as existing.
  fs::create_symlink("outside/none", "dangling");
  writeFile("plain", "a file");
  const std::vector<std::string> before = namesIn(".");
  for (const char* target : {"empty", "linked", "linked-file", "linked-folder", "dangling",
                             "plain", "empty/", "."}) {
    ToolRun run = zuntool(std::string("pak extract show.pak ") + target);
    EXPECT_EQ(run.status, 1) << target;
    EXPECT_EQ(run.output, std::string("zuntool pak: ") + target +
                              ": already exists; extract makes the folder itself and writes into "
                              "no existing one, even an empty one (remove it or name a new "
                              "folder)\n");
  }
  EXPECT_EQ(namesIn("."), before);
  EXPECT_EQ(namesIn("outside"), std::vector<std::string>{"top.txt"});
  EXPECT_EQ(readFile("outside/top.txt"), "keep");
  EXPECT_TRUE(fs::is_empty("empty"));

  // The folder is prepared beside the target, so the parent must exist already; extract does not
  // create it.
  ToolRun run = zuntool("pak extract show.pak missing/out");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "zuntool pak: missing/out: cannot make a folder beside it: "
                        "No such file or directory\n");
  EXPECT_EQ(namesIn("."), before);
}

// A write that fails part-way (here a file size limit, as a full disk would) leaves neither the
// target nor the staging folder.
TEST_F(PakCommandTest, ExtractThatFailsWhileWritingLeavesNothing) {
  // Two records end at 2 + 80 = 82, where the small file's byte lies; the big one starts at 83.
  // The small file is written first, so there is something to clean up when the big one fails.
  std::string big = le16(2) + record("data\\small.txt", 82, 1) +
                    record("data\\zbig.bin", 83, 100000) + "s" + std::string(100000, 'b');
  writeFile("big.pak", big);
  // Ignoring XFSZ is inherited by the tool, so a write over the limit returns an error instead of
  // killing it. 64 blocks are 32768 or 65536 bytes, depending on the shell's block size, both
  // below 100000. The limit holds only in this child shell.
  const std::string command = std::string("sh -c \"trap '' XFSZ; ulimit -f 64; ") +
                              ZUN_BINARY_DIR + "/zuntool pak extract big.pak out\" 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << output;
  EXPECT_EQ(output, "zuntool pak: out/data/zbig.bin: File too large\n");
  EXPECT_EQ(namesIn("."), std::vector<std::string>{"big.pak"});
}

TEST_F(PakCommandTest, DamagedArchivesAreReportedWithoutReadingOutsideTheFile) {
  // A directory of three entries in a file that holds one record.
  writeFile("short.pak", le16(3) + record("a", 42, 0));
  // Three records need 2 + 120 = 122 bytes and the file has 42, so both commands must stop before
  // using any record.
  for (const char* args : {"pak list short.pak", "pak extract short.pak out"}) {
    ToolRun run = zuntool(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "zuntool pak: short.pak: the directory of 3 entries runs past the end of the file\n");
  }
  // The second entry's data would end one byte past the file.
  writeFile("outside.pak", le16(2) + record("a", 82, 1) + record("b", 82, 2) + "x");
  ToolRun listed = zuntool("pak list outside.pak");
  EXPECT_EQ(listed.status, 1);
  // List prints each record, even the faulty one, before it reports the error; extract below
  // prints the error alone and creates no folder.
  EXPECT_EQ(listed.output, std::string("a                                       82          1\n") +
                               "b                                       82          2\n" +
                               "zuntool pak: outside.pak: entry 1 'b': its data run past the end "
                               "of the file\n");
  ToolRun extracted = zuntool("pak extract outside.pak out");
  EXPECT_EQ(extracted.status, 1);
  EXPECT_EQ(extracted.output,
            "zuntool pak: outside.pak: entry 1 'b': its data run past the end of the file\n");
  EXPECT_FALSE(fs::exists("out"));
  // One byte cannot hold even the 16-bit entry count.
  writeFile("tiny.pak", "x");
  EXPECT_EQ(zuntool("pak list tiny.pak").output,
            "zuntool pak: tiny.pak: too short for an archive\n");
  EXPECT_EQ(zuntool("pak list none.pak").output,
            "zuntool pak: none.pak: No such file or directory\n");
}
