/*
 * Exercises the archive layer through its C-style calls: pakInit reads the directory, pakOpen
 * hands out small integer handles, and the read, seek and tell calls work on those handles. The
 * helpers build an archive in a scratch folder, then the tests compare what comes back for archive
 * entries with what comes back for loose files, since the two differ at the end of the data, in
 * text mode and on short reads. Archive name, handle table and entry positions are shared state of
 * the module, so each test starts with its own pakInit, and pakExit ends it. Misuse that ends the
 * program is checked with death tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "base/report.h"
#include "tests/assets/archive_builder.h"
#include "tests/support/test_support.h"

using ::testing::ExitedWithCode;

// Entry names in the tests are spelled with backslashes, as archives store them, while the files
// written to the scratch folder use slashes.
class PakTest : public ScratchDirTest {
 protected:
  // The archive is closed while the scratch folder is still the fixture's, before the base class
  // tears down, so that neither archive name nor handles reach the next test.
  void TearDown() override {
    pakExit();
    ScratchDirTest::TearDown();
  }

  // Writes zun.pak with the entries and opens it.
  void openArchive(const std::vector<ArchiveEntry>& entries) {
    // The file has to exist before pakInit, which reads the directory at once.
    writeFile("zun.pak", buildArchive(entries));
    pakInit("zun.pak");
    // A refused archive leaves the name empty, so this proves that the directory was accepted. A
    // failing ASSERT leaves only this helper; the calling test goes on.
    ASSERT_STREQ(pakArchiveName(), "zun.pak");
  }
};

// Fit for archive entries only. An entry reports its end as soon as the last byte is taken, but a
// loose file does so only after a read has run into the end, and there pakGetc would end the
// program.
std::string readAll(int handle) {
  std::string bytes;
  while (!pakEof(handle)) bytes += static_cast<char>(pakGetc(handle));
  return bytes;
}

// The caller must know that count bytes are left: one pakGetc too many ends the whole test program
// instead of failing one test.
std::string getcBytes(int handle, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>(pakGetc(handle));
  return bytes;
}

TEST_F(PakTest, LooseFileWinsOverTheArchiveEntryOfTheSameName) {
  // The entry in front gives the second one an offset of its own, so the check further down can
  // tell that the right record was used.
  const std::vector<ArchiveEntry> entries = {{"data\\other.raw", "xx"},
                                             {"data\\font.raw", "archived"}};
  openArchive(entries);
  writeFile("data/font.raw", "loose");
  int h = pakOpen("data\\font.raw", "rb");
  ASSERT_EQ(h, 0);
  // Offset 0 marks a loose file. No entry can have it, because the count and the directory come
  // first in an archive.
  EXPECT_EQ(pakEntryOffset(h), 0u);
  char buffer[16] = {};
  EXPECT_EQ(pakRead(buffer, 1, 5, h), 5u);
  EXPECT_STREQ(buffer, "loose");
  pakClose(h);

  // The choice between loose file and entry is made at each open, so with the file gone the same
  // name reaches the archive without another pakInit.
  std::filesystem::remove("data/font.raw");
  h = pakOpen("data\\font.raw", "rb");
  ASSERT_EQ(h, 0);
  EXPECT_EQ(pakEntryOffset(h), dataOffset(entries, 1));
  EXPECT_EQ(getcBytes(h, 8), "archived");
}

TEST_F(PakTest, EntryLookupIgnoresTheCaseOfLettersOnlyAndTakesTheFirstMatch) {
  openArchive({{"data\\font.raw", "font"},
               {"Shared.TXT", "first"},
               {"shared.txt", "second"},
               {"caf\xc3\xa9.txt", "accent"}});
  // No loose files exist here, so each hit can only come from the directory. The two accented
  // names differ in their last byte before the dot, 0xa9 against 0x89, which folding of A to Z
  // leaves alone.
  struct Case {
    const char* name;
    const char* data;  // null: not found
  } cases[] = {
      {"data\\font.raw", "font"}, {"data\\Font.raw", "font"}, {"DATA\\FONT.RAW", "font"},
      {"data/font.raw", nullptr},  // entries are looked up as stored: no slash for backslash
      {"data\\font.ra", nullptr}, {"data\\font.raw ", nullptr},
      {"SHARED.txt", "first"},     {"caf\xc3\xa9.TXT", "accent"},
      {"CAF\xc3\x89.txt", nullptr},  // only A to Z fold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int h = pakOpen(c.name, "rb");
    if (!c.data) {
      EXPECT_EQ(h, -1);
      continue;
    }
    // Slot 0 is free again in each round because the handle of the round before was closed, and a
    // failed open took none.
    ASSERT_EQ(h, 0);
    EXPECT_EQ(readAll(h), c.data);
    pakClose(h);
  }
}

TEST_F(PakTest, StoredNamesAreCutAt31Characters) {
  // With 32 characters the name fills its field in the record and leaves no room for a terminator.
  // Reading keeps 31 of them, so the full name no longer matches and the shortened one does.
  const std::string full(32, 'n');
  // The data offset is 42: 2 bytes of count plus one record of 40 bytes.
  writeFile("zun.pak", le16(1) + directoryRecord(full, 42, 3) + "abc");
  pakInit("zun.pak");
  EXPECT_EQ(pakOpen(full.c_str(), "rb"), -1);
  const int h = pakOpen(full.substr(0, 31).c_str(), "rb");
  ASSERT_EQ(h, 0);
  EXPECT_EQ(readAll(h), "abc");
}

TEST_F(PakTest, HandlesOnOneEntrySharePositionAndEveryOpenResetsIt) {
  openArchive({{"a.bin", "0123456789"}, {"b.bin", "abcdef"}});
  // The position belongs to the entry and not to the handle: three bytes read through first move
  // second to 3, and two more read through second move first to 5.
  const int first = pakOpen("a.bin", "rb");
  const int second = pakOpen("a.bin", "rb");
  const int other = pakOpen("b.bin", "rb");
  EXPECT_EQ(getcBytes(first, 3), "012");
  EXPECT_EQ(pakTell(second), 3u);
  EXPECT_EQ(getcBytes(other, 2), "ab");  // another entry keeps its own position
  EXPECT_EQ(getcBytes(second, 2), "34");
  EXPECT_EQ(pakTell(first), 5u);
  pakClose(second);  // closing leaves the position
  EXPECT_EQ(pakTell(first), 5u);
  const int third = pakOpen("a.bin", "rb");
  // Closing second freed slot 1, and the lowest free slot is given out. The open also puts a.bin
  // back to 0 for first, which never asked for it, while b.bin stays at 2.
  EXPECT_EQ(third, 1);
  EXPECT_EQ(pakTell(first), 0u);
  EXPECT_EQ(getcBytes(first, 1), "0");
  EXPECT_EQ(pakTell(other), 2u);
  EXPECT_EQ(getcBytes(other, 1), "c");
}

TEST_F(PakTest, GetcDeliversEveryByteOfAnEntryThenEndsTheProgram) {
  // The length is given because the data starts with a NUL. 0xff must arrive as 255 and not as a
  // negative number, and CR LF must stay two bytes.
  const std::string bytes("\x00\xff\x10\r\n", 5);
  openArchive({{"first", bytes}, {"second", "xyz"}});
  const int a = pakOpen("first", "rb");
  const int b = pakOpen("second", "rb");
  std::string read;
  for (int i = 0; i < 5; ++i) {
    const int c = pakGetc(a);
    ASSERT_GE(c, 0);
    ASSERT_LE(c, 255);
    read += static_cast<char>(c);
    if (i < 3) {
      EXPECT_EQ(pakGetc(b), "xyz"[i]);  // interleaved reads move the one stream
    }
  }
  EXPECT_EQ(read, bytes);
  EXPECT_TRUE(pakEof(a));
  // EXPECT_EXIT runs its statement in a child process, so the handle and its position in this
  // process stay as they were.
  EXPECT_EXIT(pakGetc(a), ExitedWithCode(255), "Error: ARGH!");
}

TEST_F(PakTest, MixedReadsOfLargeEntriesDeliverTheStoredBytes) {
  std::string big(200000, '\0');
  // Takes bits 24 to 31 of the product, for example 0x9e for i = 1 and 0x3c for i = 2.
  // Neighbouring bytes differ irregularly, so data taken from a wrong place shows up as a
  // mismatch.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 2654435761u >> 24);
  const std::string small = "0123456789";
  openArchive({{"small", small}, {"big", big}, {"tail", big.substr(0, 50000)}});
  const int b = pakOpen("big", "rb");
  const int s = pakOpen("small", "rb");
  const int t = pakOpen("tail", "rb");
  std::string read;
  // i counts rounds and not bytes, since some rounds add three bytes more. The loop therefore ends
  // on the size of what was read.
  for (std::size_t i = 0; read.size() < big.size(); ++i) {
    read += static_cast<char>(pakGetc(b));
    // From time to time the other two entries are read at another place, which must not disturb
    // the run through big. At i = 7919 small is read at 9 and tail at 7919; the limit of 49000
    // keeps the seek inside the 50000 bytes of tail.
    if (i % 7919 == 0) {
      pakSeek(s, static_cast<std::int32_t>(i % 10), 0);
      ASSERT_EQ(pakGetc(s), small[i % 10]);
      pakSeek(t, static_cast<std::int32_t>(i % 49000), 0);
      // pakGetc gives 0 to 255 while char may be signed, so the expected byte is widened as
      // unsigned.
      ASSERT_EQ(pakGetc(t), static_cast<unsigned char>(big[i % 49000]));
    }
    // A block read is mixed in, starting with round 0, where one byte and then three make four.
    // The size check keeps it inside the entry, as a read past the end would end the program.
    if (i % 10007 == 0 && read.size() + 3 <= big.size()) {
      char three[3];
      ASSERT_EQ(pakRead(three, 3, 1, b), 1u);
      read.append(three, 3);
    }
  }
  // Compared inside EXPECT_TRUE, so that a mismatch does not print 200000 bytes.
  EXPECT_TRUE(read == big);
  EXPECT_TRUE(pakEof(b));
}

// Byte reads run ahead of the file position; every other operation that moves a position (or
// hands the handle to another file) must be seen by the next pakGetc.
TEST_F(PakTest, GetcFollowsEveryOtherWayOfMovingAPosition) {
  openArchive({{"digits", "0123456789"}, {"lines", "ab\ncd\n"}, {"other", "XYZ"}});
  // Each move starts at position 2, after "01" was read. Seeking by -2 from there gives 0, the end
  // less 1 gives 9, and a read of three bytes takes "234" and leaves "567".
  struct Case {
    const char* what;
    int (*move)(int handle);  // returns the handle to go on reading
    const char* expected;     // the bytes read after the move
  } cases[] = {
      {"seek from the start", [](int h) { pakSeek(h, 7, 0); return h; }, "789"},
      {"seek back", [](int h) { pakSeek(h, -2, 1); return h; }, "012"},
      {"seek to the end and back", [](int h) { pakSeek(h, 0, 2); pakSeek(h, -1, 1); return h; },
       "9"},
      {"read", [](int h) { char b[3]; pakRead(b, 3, 1, h); return h; }, "567"},
      {"reopen resets", [](int h) { pakClose(pakOpen("digits", "rb")); return h; }, "012"},
      {"handle reused", [](int h) { pakClose(h); return pakOpen("other", "rb"); }, "XYZ"},
      {"archive reopened", [](int) { pakInit("zun.pak"); return pakOpen("other", "rb"); }, "XYZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new pakInit drops the handles and positions which the last case left behind, so every case
    // starts alike.
    pakInit("zun.pak");
    const int h = pakOpen("digits", "rb");
    ASSERT_EQ(getcBytes(h, 2), "01");
    const int next = c.move(h);
    // Asks for exactly as many bytes as are expected, since the cases that run to the end of
    // "digits" have none left after that.
    EXPECT_EQ(getcBytes(next, static_cast<int>(std::strlen(c.expected))), c.expected);
  }
  pakInit("zun.pak");
  const int h = pakOpen("lines", "rb");
  EXPECT_EQ(getcBytes(h, 1), "a");
  char line[8];
  // The line starts at "b", right behind the single byte taken by pakGetc, and leaves the position
  // at 3. Two more bytes bring it to 5.
  EXPECT_STREQ(pakGets(line, sizeof line, h), "b\n");
  EXPECT_EQ(getcBytes(h, 2), "cd");
  EXPECT_EQ(pakTell(h), 5u);
}

TEST_F(PakTest, GetcDeliversEveryByteOfALooseFileThenEndsTheProgram) {
  // An empty name means no archive, so every open goes to loose files.
  pakInit("");
  writeFile("loose.bin", std::string("\x01\xfe\r\n", 4));
  const int h = pakOpen("loose.bin", "rb");
  EXPECT_EQ(getcBytes(h, 4), std::string("\x01\xfe\r\n", 4));
  EXPECT_FALSE(pakEof(h));  // the end shows only once a read runs into it
  EXPECT_EXIT(pakGetc(h), ExitedWithCode(255), "Error: ARGH!");
}

TEST_F(PakTest, ReadOfExactlyTheRemainderSucceedsAndOneByteMoreEndsTheProgram) {
  openArchive({{"five", "12345"}, {"next", "zz"}});
  const int h = pakOpen("five", "rb");
  char buffer[8] = {};
  // One item of two bytes and three items of one byte use up the five exactly. The result counts
  // items, not bytes.
  EXPECT_EQ(pakRead(buffer, 2, 1, h), 1u);
  EXPECT_EQ(pakRead(buffer, 1, 3, h), 3u);
  EXPECT_EQ(std::string(buffer, 3), "345");
  EXPECT_EQ(pakTell(h), 5u);
  EXPECT_TRUE(pakEof(h));
  EXPECT_EQ(pakRead(buffer, 1, 0, h), 0u);  // nothing asked, nothing wrong
  EXPECT_EXIT(pakRead(buffer, 1, 1, h), ExitedWithCode(255), "Error: Super ARGH");
  // The failed read above happened in a child process, so this handle is still usable. Two items
  // of two bytes then leave a single byte, too few for the next item.
  pakSeek(h, 0, 0);
  EXPECT_EQ(pakRead(buffer, 2, 2, h), 2u);
  EXPECT_EXIT(pakRead(buffer, 2, 1, h), ExitedWithCode(255), "Error: Super ARGH");
  // The byte count of this request, SIZE_MAX / 2 + 2 times 2, wraps round to 2 in size_t. It is
  // refused like any other request that is too large.
  EXPECT_EXIT(pakRead(buffer, SIZE_MAX / 2 + 2, 2, h), ExitedWithCode(255), "Error: Super ARGH");
}

TEST_F(PakTest, ShortReadOfALooseFileReturnsTheWholeItemsAndIsNoError) {
  pakInit("");
  writeFile("five", "12345");
  const int h = pakOpen("five", "rb");
  char buffer[8] = {};
  // Five bytes hold two whole items of two. A loose file reports the shortfall through the count
  // and the end flag, where an entry would end the program.
  EXPECT_EQ(pakRead(buffer, 2, 4, h), 2u);
  EXPECT_TRUE(pakEof(h));
}

TEST_F(PakTest, GetsOnAnEntryKeepsCarriageReturnsAndStopsAtTheEntryEnd) {
  openArchive({{"text", "one\r\ntwo\nlast"}, {"lines", "a\nb\n"}, {"behind", "XYZ\n"}});
  char line[32];
  int h = pakOpen("text", "r");  // the mode does not matter for entries
  EXPECT_STREQ(pakGets(line, sizeof line, h), "one\r\n");
  // Three characters and the terminator fill the size of 4. The line end stays unread, and the
  // next call returns it as a line of its own.
  EXPECT_STREQ(pakGets(line, 4, h), "two");  // cut at size - 1
  EXPECT_STREQ(pakGets(line, sizeof line, h), "\n");
  EXPECT_FALSE(pakEof(h));
  EXPECT_STREQ(pakGets(line, sizeof line, h), "last");  // no line end: up to the entry's end
  EXPECT_EQ(pakTell(h), 13u);
  EXPECT_TRUE(pakEof(h));
  // The fill shows what a call at the end does to the buffer: for an entry all of its 32 bytes
  // become zero, although the result is null.
  std::memset(line, 'q', sizeof line);
  EXPECT_EQ(pakGets(line, sizeof line, h), nullptr);
  EXPECT_EQ(std::string(line, sizeof line), std::string(sizeof line, '\0'));
  pakClose(h);

  h = pakOpen("lines", "rb");
  EXPECT_STREQ(pakGets(line, sizeof line, h), "a\n");
  EXPECT_STREQ(pakGets(line, sizeof line, h), "b\n");
  EXPECT_TRUE(pakEof(h));  // at the entry's end at once, unlike a loose file
  std::memset(line, 'q', sizeof line);
  EXPECT_EQ(pakGets(line, sizeof line, h), nullptr);  // the entry behind is never read
  EXPECT_EQ(line[0], '\0');
  EXPECT_EQ(pakTell(h), 4u);
}

// Unlike an entry, a loose file leaves the buffer alone when there is nothing to read, as fgets
// does.
TEST_F(PakTest, GetsOnALooseFileFollowsTheCLibraryAndTextModeDropsCarriageReturns) {
  pakInit("");
  writeFile("lines.txt", "one\r\ntwo\n");
  char line[32];
  int h = pakOpen("lines.txt", "r");
  EXPECT_STREQ(pakGets(line, sizeof line, h), "one\n");
  EXPECT_STREQ(pakGets(line, sizeof line, h), "two\n");
  EXPECT_FALSE(pakEof(h));  // after the last line end nothing has run into the end yet
  std::strcpy(line, "unchanged");
  EXPECT_EQ(pakGets(line, sizeof line, h), nullptr);
  EXPECT_STREQ(line, "unchanged");
  EXPECT_TRUE(pakEof(h));
  pakClose(h);

  // The same file opened as binary keeps the CR that text mode dropped.
  h = pakOpen("lines.txt", "rb");
  EXPECT_STREQ(pakGets(line, sizeof line, h), "one\r\n");
  pakClose(h);

  // The eight bytes hold a CR inside a line and one in front of a line end; only the second is
  // dropped.
  writeFile("tail.txt", "a\rb\r\nend");
  h = pakOpen("tail.txt", "r");
  EXPECT_STREQ(pakGets(line, sizeof line, h), "a\rb\n");  // a lone CR stays
  EXPECT_STREQ(pakGets(line, sizeof line, h), "end");
  EXPECT_TRUE(pakEof(h));
  pakClose(h);

  h = pakOpen("tail.txt", "r");
  // Four characters come from five bytes of the file, because one CR was skipped. Three bytes are
  // left, so the request for four returns 3.
  EXPECT_EQ(getcBytes(h, 4), "a\rb\n");
  EXPECT_EQ(pakTell(h), 5u);  // positions count the bytes in the file
  char bytes[4] = {};
  EXPECT_EQ(pakRead(bytes, 1, 4, h), 3u);
  EXPECT_EQ(std::string(bytes, 3), "end");
}

TEST_F(PakTest, TextModeKeepsACarriageReturnAtTheVeryEnd) {
  pakInit("");
  writeFile("cr.txt", "x\r");
  // To drop a CR the reader has to know the byte behind it, and here there is none. The CR must
  // still be delivered, and looking ahead must not yet count as having run into the end.
  const int h = pakOpen("cr.txt", "r");
  EXPECT_EQ(getcBytes(h, 2), "x\r");
  EXPECT_FALSE(pakEof(h));
  EXPECT_EXIT(pakGetc(h), ExitedWithCode(255), "Error: ARGH!");
}

TEST_F(PakTest, SeekAndTellGiveSizesAndPositions) {
  openArchive({{"seven", "0123456"}});
  writeFile("loose", "abcdefghij");
  // Entry and loose file must agree on all of this. Origins are 0 for the start, 1 for the current
  // position and 2 for the end, so a seek by 0 from the end followed by pakTell gives the size.
  for (const char* name : {"seven", "loose"}) {
    SCOPED_TRACE(name);
    const int h = pakOpen(name, "rb");
    const std::uint32_t size = std::string(name) == "seven" ? 7 : 10;
    EXPECT_EQ(pakSeek(h, 0, 2), 0);
    EXPECT_EQ(pakTell(h), size);
    EXPECT_EQ(pakSeek(h, 0, 0), 0);
    EXPECT_EQ(pakTell(h), 0u);
    // 3 forward and 1 back give 2, and the byte read there moves the position to 3, which the seek
    // with origin 7 leaves as it is.
    pakSeek(h, 3, 1);
    pakSeek(h, -1, 1);
    EXPECT_EQ(pakTell(h), 2u);
    EXPECT_EQ(pakGetc(h), std::string(name) == "seven" ? '2' : 'c');
    EXPECT_EQ(pakSeek(h, 1, 7), 0);  // an unknown origin changes nothing
    EXPECT_EQ(pakTell(h), 3u);
    pakClose(h);
  }
}

TEST_F(PakTest, PositionsPastAnEntryEndAreKeptButNothingIsReadThere) {
  openArchive({{"seven", "0123456"}, {"behind", "secret\n"}});
  const int h = pakOpen("seven", "rb");
  // Position 9 lies two bytes into the entry behind, whose text would appear if a read were
  // checked against the file and not against the entry.
  pakSeek(h, 9, 0);
  EXPECT_EQ(pakTell(h), 9u);
  EXPECT_TRUE(pakEof(h));
  char line[16];
  EXPECT_EQ(pakGets(line, sizeof line, h), nullptr);
  EXPECT_EQ(pakTell(h), 9u);
  EXPECT_EXIT(pakGetc(h), ExitedWithCode(255), "Error: ARGH!");
  EXPECT_EXIT(pakRead(line, 1, 1, h), ExitedWithCode(255), "Error: Super ARGH");
  // 9 less 12 is -3, a huge number once it is unsigned, so the end test that catches positions
  // past the end catches this one as well.
  pakSeek(h, -12, 1);  // before the start wraps round, far past the end
  EXPECT_TRUE(pakEof(h));
  EXPECT_EXIT(pakGetc(h), ExitedWithCode(255), "Error: ARGH!");
}

TEST_F(PakTest, SixteenHandlesAtOnceAreReusedLowestFirst) {
  openArchive({{"entry", "e"}});
  writeFile("loose", "l");
  int handles[kPakSlots];
  for (int i = 0; i < kPakSlots; ++i) {
    // Odd slots hold the entry and even slots the loose file, so both kinds count towards the same
    // limit.
    handles[i] = pakOpen(i % 2 ? "entry" : "loose", "rb");
    EXPECT_EQ(handles[i], i);
  }
  EXPECT_EQ(pakOpen("loose", "rb"), -1);
  EXPECT_EQ(pakOpen("entry", "rb"), -1);
  // Closed as 9, then 4, but given out as 4, then 9: the order of closing does not matter. Each
  // slot also changes its kind, 4 from file to entry and 9 from entry to file.
  pakClose(handles[9]);
  pakClose(handles[4]);
  EXPECT_EQ(pakOpen("missing", "rb"), -1);  // a failed open keeps no slot
  EXPECT_EQ(pakOpen("entry", "rb"), 4);
  EXPECT_EQ(pakOpen("loose", "rb"), 9);
  // The slots that were never closed still read their own data.
  EXPECT_EQ(pakGetc(15), 'e');
  EXPECT_EQ(pakGetc(14), 'l');
}

TEST_F(PakTest, AFullTableIsLogged) {
  setShowStats(true);
  pakInit("");
  writeFile("loose", "l");
  // The opens that succeed leave nothing in the log; only the one after the last free slot adds a
  // line.
  for (int i = 0; i < kPakSlots; ++i) ASSERT_EQ(pakOpen("loose", "rb"), i);
  EXPECT_EQ(pakOpen("loose", "rb"), -1);
  EXPECT_EQ(readFile("Demo.log"), "pakOpen: all 16 file handles are in use, loose not opened\n");
}

TEST_F(PakTest, WithoutAnArchiveLooseFilesStillWork) {
  // No name and a name without a file end the same way: an empty archive name, and loose files as
  // the only source.
  for (const char* archive : {"", "missing.pak"}) {
    SCOPED_TRACE(archive);
    pakInit(archive);
    EXPECT_STREQ(pakArchiveName(), "");
    writeFile("data/font.raw", "fnt");
    const int h = pakOpen("data\\font.raw", "rb");
    ASSERT_EQ(h, 0);
    EXPECT_EQ(pakEntryOffset(h), 0u);
    EXPECT_EQ(getcBytes(h, 3), "fnt");
    pakClose(h);
    EXPECT_EQ(pakOpen("data\\none.raw", "rb"), -1);
  }
}

// Copies by size, so NUL bytes in the file do not cut the result.
std::string bytesOf(const WholeFile& file) {
  return std::string(reinterpret_cast<const char*>(file.data), file.size);
}

// Loose files are mapped (no heap taken), archive entries read; both give the stored bytes and
// keep them through a move.
TEST_F(PakTest, WholeFilesAreMappedWhenLooseAndReadFromTheArchive) {
  openArchive({{"data\\both.raw", "archived"}, {"data\\entry.raw", "only in the archive"}});
  writeFile("data/both.raw", "loose bytes");
  writeFile("data/empty.raw", "");
  WholeFile file;
  ASSERT_TRUE(pakMapWholeFile("data\\both.raw", file));
  EXPECT_EQ(bytesOf(file), "loose bytes");
  EXPECT_TRUE(file.owned.empty());
  // The source is left with size 0, so only one object stands for the mapping, while the bytes
  // remain readable through the new one.
  WholeFile moved = std::move(file);
  EXPECT_EQ(bytesOf(moved), "loose bytes");
  EXPECT_EQ(file.size, 0u);
  // Loading into an object that already holds a file replaces it, here a mapping by bytes of its
  // own. data then has to point into owned.
  ASSERT_TRUE(pakMapWholeFile("data\\entry.raw", moved));
  EXPECT_EQ(bytesOf(moved), "only in the archive");
  EXPECT_EQ(moved.data, moved.owned.data());
  // An empty file and a missing one both leave size 0; only the result tells them apart.
  ASSERT_TRUE(pakMapWholeFile("data\\empty.raw", moved));
  EXPECT_EQ(moved.size, 0u);
  EXPECT_FALSE(pakMapWholeFile("data\\none.raw", moved));
  EXPECT_EQ(moved.size, 0u);
  // take makes bytes that the caller already has into the contents, with no file involved.
  moved.take({'d', 'e', 'c'});
  EXPECT_EQ(bytesOf(moved), "dec");
}

TEST_F(PakTest, ArchiveNameIsKeptInFullAndClearedByExit) {
  // The name has 47 characters: the limit of 31 holds for entry names and not for the name of the
  // archive.
  const std::string name = "a-rather-long-archive-file-name-of-the-show.pak";
  writeFile(name, buildArchive({{"x", "1"}}));
  pakInit(name.c_str());
  EXPECT_EQ(pakArchiveName(), name);
  const int h = pakOpen("x", "rb");
  EXPECT_EQ(pakEntryOffset(h), 42u);
  pakExit();
  EXPECT_STREQ(pakArchiveName(), "");
  EXPECT_EQ(pakOpen("x", "rb"), -1);
}

TEST_F(PakTest, LooseNamesFollowTheDataPathRules) {
  writeFile("secret", "outside");
  writeFile("root/zun.pak", buildArchive({{"..\\secret", "inside the archive"}}));
  writeFile("root/Data/Sub/File.TXT", "found");
  // From here on names are relative to root, so "secret" lies one folder above and really exists
  // there.
  std::filesystem::current_path("root");
  pakInit("zun.pak");
  int h = pakOpen("DATA\\sub\\file.txt", "r");
  ASSERT_EQ(h, 0);
  EXPECT_EQ(pakEntryOffset(h), 0u);
  EXPECT_EQ(getcBytes(h, 5), "found");
  pakClose(h);
  // As an entry name the dots are plain characters, and the entry is found by comparing text. As a
  // path to a loose file the same name leads out of the data folder and is refused.
  h = pakOpen("..\\secret", "rb");  // only ever the entry, never the file outside
  ASSERT_EQ(h, 0);
  EXPECT_NE(pakEntryOffset(h), 0u);
  EXPECT_EQ(readAll(h), "inside the archive");
  pakClose(h);
  // With a slash the name matches no entry, and neither this path nor an absolute one may reach
  // the file outside.
  EXPECT_EQ(pakOpen("../secret", "rb"), -1);
  EXPECT_EQ(pakOpen((dir / "secret").c_str(), "rb"), -1);
}

TEST_F(PakTest, AnArchiveWithMoreThan256EntriesIsReadInFull) {
  std::vector<ArchiveEntry> entries;
  // 65535 is the largest count that fits the 16-bit field. The indexes checked below lie on both
  // sides of 256, where a count or index kept in 8 bits would start over.
  for (int i = 0; i < 65535; ++i) entries.push_back({"e" + std::to_string(i), std::to_string(i)});
  openArchive(entries);
  for (int i : {0, 255, 256, 1000, 65534}) {
    const std::string name = "E" + std::to_string(i);
    const int h = pakOpen(name.c_str(), "rb");
    ASSERT_EQ(h, 0) << name;
    EXPECT_EQ(pakEntryOffset(h), dataOffset(entries, static_cast<std::size_t>(i)));
    EXPECT_EQ(readAll(h), std::to_string(i));
    pakClose(h);
  }
}

TEST_F(PakTest, ADirectoryPastTheEndOfTheFileRefusesTheArchive) {
  setShowStats(true);
  const std::string whole = buildArchive({{"a", "1"}, {"b", "2"}});
  writeFile("data/a", "loose a");
  // The count needs 2 bytes and each record 40. Cutting after 62 bytes leaves the second record
  // half read, and a count of 3 asks for 122 bytes where the file has 84.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"count cut", "\x02"},
      {"records cut", whole.substr(0, 2 + 40 + 20)},
      {"count too large", le16(3) + whole.substr(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("zun.pak", c.bytes);
    pakInit("zun.pak");
    EXPECT_STREQ(pakArchiveName(), "");
    // The whole archive is refused, not just the damaged record: with the count too large, the
    // record of "b" itself is intact and still not used.
    EXPECT_EQ(pakOpen("b", "rb"), -1);
    const int h = pakOpen("data\\a", "rb");
    // The handle of the round before was never closed, yet 0 is given out again, because pakInit
    // starts with an empty handle table.
    ASSERT_EQ(h, 0);
    EXPECT_EQ(pakEntryOffset(h), 0u);
  }
  EXPECT_EQ(readFile("Demo.log"),
            "pakInit: zun.pak is too short for an archive, using loose files only\n"
            "pakInit: zun.pak is too short for an archive, using loose files only\n"
            "pakInit: the directory of zun.pak runs past the end of the file, using loose files "
            "only\n"
            "pakInit: the directory of zun.pak runs past the end of the file, using loose files "
            "only\n");
}

TEST_F(PakTest, EntriesWithDataOutsideTheFileAreIgnored) {
  setShowStats(true);
  // Data starts at 202 and the file ends at 210. "edge" covers 206 to 210 and just fits, while
  // "past" would end at 212. Added in 32 bits, "wraps" would end at 0x10 and "huge" at 201, both
  // seemingly inside the file, so the check must not trust such a sum.
  const std::uint32_t dataStart = 2 + 40 * 5;
  // Data: "good" at dataStart, "edge" right behind it, ending exactly at the end of the file.
  writeFile("zun.pak", le16(5) + directoryRecord("good", dataStart, 4) +
                           directoryRecord("past", dataStart + 6, 4) +
                           directoryRecord("wraps", 0xfffffff0u, 0x20) +
                           directoryRecord("edge", dataStart + 4, 4) +
                           directoryRecord("huge", dataStart, 0xffffffffu) + "goodedge");
  writeFile("past", "loose past");
  pakInit("zun.pak");
  // Bad entries are skipped one by one; the archive stays in use for the others.
  EXPECT_STREQ(pakArchiveName(), "zun.pak");
  int h = pakOpen("good", "rb");
  EXPECT_EQ(readAll(h), "good");
  pakClose(h);
  h = pakOpen("edge", "rb");
  EXPECT_EQ(readAll(h), "edge");
  pakClose(h);
  EXPECT_EQ(pakOpen("wraps", "rb"), -1);
  EXPECT_EQ(pakOpen("huge", "rb"), -1);
  h = pakOpen("past", "rb");  // falls back to the loose file
  ASSERT_EQ(h, 0);
  EXPECT_EQ(pakEntryOffset(h), 0u);
  EXPECT_EQ(readFile("Demo.log"),
            "pakInit: entry past of zun.pak lies outside the file, ignored\n"
            "pakInit: entry wraps of zun.pak lies outside the file, ignored\n"
            "pakInit: entry huge of zun.pak lies outside the file, ignored\n");
}

TEST_F(PakTest, HandlesThatAreNotOpenEndTheProgram) {
  pakInit("");
  // Handles run from 0 to 15. The three calls cover a slot inside the table that nobody opened, a
  // number below it and the first number above it.
  EXPECT_EXIT(pakGetc(3), ExitedWithCode(255), "Error: pak: file handle 3 is not open");
  EXPECT_EXIT(pakTell(-1), ExitedWithCode(255), "Error: pak: file handle -1 is not open");
  EXPECT_EXIT(pakEof(16), ExitedWithCode(255), "Error: pak: file handle 16 is not open");
  pakClose(-1);  // closing a failed open is harmless
  pakClose(5);
}
