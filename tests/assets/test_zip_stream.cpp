/*
 * Checks compressed streams written and read back in pieces through zipOpen, zipWrite, zipRead and
 * zipClose, or whole through zipSave and zipLoad. Only one stream can be open at a time, so
 * writeStream and readStream close theirs before they return. On disk a stream is a 4-byte length
 * followed by a zip archive with a single nameless entry; the tests cut and patch that file at
 * offsets counted from its start or end. Calls that end the program run in death tests, whose
 * child process takes the exit and leaves the parent's stream state untouched.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "assets/pak_writer.h"
#include "assets/zip_codec.h"
#include "assets/zip_stream.h"
#include "base/report.h"
#include "tests/assets/zip_fixtures.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using ::testing::ExitedWithCode;

namespace {

class ZipStreamTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directory("data");
    pakInit("zun.pak");
  }
  void TearDown() override {
    // A test that failed with a stream open must not hand it on: the next zipOpen would end the
    // program.
    zipStreamReset();
    pakExit();
    ScratchDirTest::TearDown();
  }
};

void writeStream(const char* name, const std::string& data, std::size_t piece = 4096) {
  // The length has to be known on opening, because it stands in front of the data.
  std::uint32_t length = static_cast<std::uint32_t>(data.size());
  zipOpen(name, ZIP_WRITE, &length);
  // The last piece is cut to what is left: 320000 bytes in pieces of 777 end with one of 653.
  // Empty data makes no zipWrite call at all, just an open and a close.
  for (std::size_t at = 0; at < data.size(); at += piece)
    zipWrite(data.data() + at, static_cast<int>(std::min(piece, data.size() - at)));
  zipClose();
}

// Reads the length, then the data in pieces of `piece` bytes until a short read.
std::string readStream(const char* name, int piece, std::uint32_t* lengthOut = nullptr) {
  std::uint32_t length = 0;
  zipOpen(name, ZIP_READ, &length);
  if (lengthOut) *lengthOut = length;
  std::string out;
  std::vector<char> buffer(static_cast<std::size_t>(piece));
  int n;
  // A result of 0 or -1 ends the loop and keeps the bytes gathered so far, so a failed check at
  // the end of the stream still returns the data; callers ask zipError for the code.
  while ((n = zipRead(buffer.data(), piece)) > 0) {
    out.append(buffer.data(), static_cast<std::size_t>(n));
    if (n < piece) break;
  }
  zipClose();
  return out;
}

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // The directory iterator promises no order. Every file is listed, so a leftover temporary file
  // would show up in the comparisons.
  std::sort(names.begin(), names.end());
  return names;
}

// Writes past `bytes` then fail with EFBIG instead of raising a signal.
void limitFileSizeTo(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  // The hard limit is lowered along with the soft one and an ordinary process can't raise it
  // again, so this belongs in the child of a death test.
  rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

std::string runCommand(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // pclose gives the wait status, not the plain exit code: success reads "exit 0", an exit with 1
  // reads "exit 256". If the pipe can't be opened the result is empty, which none of the callers'
  // checks accept.
  out += "exit " + std::to_string(pclose(pipe));
  return out;
}

}  // namespace

TEST_F(ZipStreamTest, ReadsBackWhatItWroteFromALooseFileAndFromAnArchiveEntry) {
  const std::string data = textData(300000) + noiseData(20000);
  writeStream("data\\scene.kv3", data, 777);
  const std::string file = readFile("data/scene.kv3");
  EXPECT_EQ(filesIn("data"), std::vector<std::string>{"scene.kv3"});
  EXPECT_EQ(le(file, 0, 4), data.size());
  // The file ends with a 16-byte descriptor, a 46-byte directory record and a 22-byte end record.
  // The compressed size stands 8 bytes into the descriptor, so 8 bytes before the directory
  // record.
  const std::uint32_t compressed = le(file, file.size() - 22 - 46 - 8, 4);  // descriptor
  // 118 is 4 for the length, 30 for the local header and 16 + 46 + 22 for the records at the end;
  // no byte is left for a file name.
  EXPECT_EQ(file.size(), compressed + 118u);

  // From single bytes up to a piece larger than the 320000 bytes of data, which has to come back
  // short from the first read.
  for (int piece : {1, 1000, 65536, 400000}) {
    std::uint32_t length = 0;
    EXPECT_EQ(readStream("data\\scene.kv3", piece, &length), data) << piece;
    EXPECT_EQ(length, data.size());
  }

  // A folder spelled in other letter case is found as the readers find it.
  writeStream("DATA\\Mixed.kv3", "abc");
  EXPECT_EQ(readFile("data/Mixed.kv3").substr(4, 4), "PK\x03\x04");
  EXPECT_EQ(readStream("data\\mixed.kv3", 16), "abc");
  fs::remove("data/Mixed.kv3");

  std::string error;
  ASSERT_TRUE(writePakArchive("zun.pak",
                              {{"data\\other.raw", "xyz", ""},
                               {"data\\SCENE.kv3", "", "data/scene.kv3"}},
                              error))
      << error;
  // With the loose file gone, the reads below can only be served by the archive, which the file
  // layer opens anew. The entry is stored as SCENE and asked for as scene, so the lookup must
  // ignore case.
  fs::remove("data/scene.kv3");
  pakExit();
  pakInit("zun.pak");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(readStream("data\\scene.kv3", 4093), data);
  EXPECT_EQ(readStream("data\\scene.kv3", 100000), data);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(ZipStreamTest, WithoutItsLengthTheStreamIsAZipArchiveThatUnzipExtracts) {
  const std::string data = textData(50000);
  writeStream("data\\x.kv3", data);
  // Dropping the 4 length bytes leaves a file that begins with the local header, as a zip tool
  // expects.
  writeFile("plain.zip", readFile("data/x.kv3").substr(4));
  const std::string listing = runCommand("unzip -Z -v plain.zip 2>&1");
  EXPECT_NE(listing.find("compression method:                             deflated"),
            std::string::npos) << listing;
  EXPECT_NE(listing.find("50000 bytes"), std::string::npos) << listing;
  EXPECT_NE(listing.find("exit 0"), std::string::npos) << listing;
  const std::string test = runCommand("unzip -t plain.zip 2>&1");
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  // With -p unzip prints nothing but the extracted bytes, so the output must equal the data plus
  // the status that runCommand appends.
  EXPECT_EQ(runCommand("unzip -p plain.zip"), data + "exit 0");
}

TEST_F(ZipStreamTest, EarlyCloseIsSilentAndTheNextStreamOpens) {
  writeStream("data\\big.kv3", noiseData(200000));
  writeStream("data\\small.kv3", textData(1000));
  ::testing::internal::CaptureStderr();
  // Ten bytes of 200000 and of 1000 are read, so both streams are closed well before their end. If
  // the close left the first one open, the second zipOpen would end the program.
  for (const char* name : {"data\\big.kv3", "data\\small.kv3"}) {
    std::uint32_t length;
    zipOpen(name, ZIP_READ, &length);
    char buffer[10];
    EXPECT_EQ(zipRead(buffer, 10), 10);
    zipClose();
    EXPECT_EQ(zipMode(), ZIP_CLOSED);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(readStream("data\\small.kv3", 64), textData(1000));
}

TEST_F(ZipStreamTest, MisuseEndsTheProgramWithItsMessage) {
  writeStream("data\\a.kv3", "abc");
  std::uint32_t length = 3;
  struct Case {
    void (*run)();
    const char* message;
  };
  // Static because the cases are plain function pointers: a lambda that captures local variables
  // would not convert to one.
  static std::uint32_t n = 3;
  static char buffer[4];
  // The messages are regular expressions, so parentheses are escaped, and four backslashes in the
  // source match a single one in the output.
  const Case cases[] = {
      {[] { zipOpen("data\\a.kv3", ZIP_READ, &n); zipOpen("data\\a.kv3", ZIP_READ, &n); },
       "Error: Cannot open two zip files simultaneously!\n"},
      {[] { zipOpen("data\\a.kv3", ZIP_WRITE, &n); zipOpen("data\\b.kv3", ZIP_READ, &n); },
       "Error: Cannot open two zip files simultaneously!\n"},
      {[] { zipOpen("data\\a.kv3", ZIP_CLOSED, &n); },
       "Error: Cannot open zip file w/ mode=ZIP_CLOSED!\n"},
      {[] { zipOpen("data\\missing.kv3", ZIP_READ, &n); },
       "Error: zipOpen: Pak_FILE data\\\\missing.kv3 not found!\n"},
      {[] { zipOpen("nofolder\\x.kv3", ZIP_WRITE, &n); },
       "Error: zipOpen: FILE nofolder\\\\x.kv3 not found!\n"},
      {[] { zipOpen("data\\a.kv3\\x.kv3", ZIP_WRITE, &n); },  // a file, not a folder
       "Error: zipOpen: FILE data\\\\a.kv3\\\\x.kv3 not found!\n"},
      {[] { zipOpen("..\\x.kv3", ZIP_WRITE, &n); },
       "Error: Refusing to write \"..\\\\x.kv3\": file names must stay inside the data folder\n"},
      {[] { zipOpen("/tmp/x.kv3", ZIP_WRITE, &n); },
       "Error: Refusing to write \"/tmp/x.kv3\": file names must stay inside the data folder\n"},
      {[] { zipOpen("data\\a.kv3", ZIP_READ, &n); zipWrite("x", 1); },
       "Error: zipWrite\\(\\) called in ZIP_READ mode!\n"},
      {[] { zipWrite("x", 1); }, "Error: zipWrite\\(\\) called on closed file!\n"},
      {[] { zipOpen("data\\c.kv3", ZIP_WRITE, &n); zipRead(buffer, 1); },
       "Error: zipRead\\(\\) called in ZIP_WRITE mode!\n"},
      {[] { zipRead(buffer, 1); }, "Error: zipRead\\(\\) called on closed file!\n"},
  };
  for (const Case& c : cases) EXPECT_EXIT(c.run(), ExitedWithCode(255), c.message);
  // Some cases die with a.kv3 or c.kv3 open for writing. No c.kv3 may appear, and a.kv3 must still
  // hold its old content.
  EXPECT_EQ(filesIn("data"), std::vector<std::string>{"a.kv3"});
  EXPECT_EQ(readStream("data\\a.kv3", 16, &length), "abc");
}

TEST_F(ZipStreamTest, DamagedStreamsGiveTheCodesAndOnlyWrongRecordsAreReported) {
  const std::string data = textData(20000);
  writeStream("data\\good.kv3", data);
  const std::string good = readFile("data/good.kv3");
  // The 84 bytes of records at the end (16 + 46 + 22) begin with the descriptor.
  const std::size_t descriptor = good.size() - 84;
  auto damaged = [&](std::size_t at, std::uint32_t value, const char* name) {
    std::string bytes = good;
    putLe(bytes, at, value, 4);
    writeFile(name, bytes);
  };
  // Within the descriptor the CRC is at 4, the compressed size at 8 and the full size at 12. At 16
  // the directory record begins, so the two patches there replace its signature: once with a local
  // header's, as if another entry followed, and once with an unknown one.
  damaged(descriptor + 4, 0, "data/crc.kv3");
  damaged(descriptor + 12, 5, "data/size.kv3");
  damaged(descriptor + 16, 0x04034B50, "data/local.kv3");
  damaged(descriptor + 16, 0x12345678, "data/central.kv3");
  // Offset 4 is the signature of the stream's own local header, here one too high, so the first
  // read already fails.
  damaged(4, 0x04034B51, "data/magic.kv3");

  ::testing::internal::CaptureStderr();
  // A CRC or size mismatch is a result of -1 that passes unreported; the bytes stand.
  EXPECT_EQ(readStream("data\\crc.kv3", 4096), data);
  // readStream has closed the stream by now: the code outlives zipClose, until a later stream
  // replaces it.
  EXPECT_EQ(zipError(), ZIP_ERR_CRC);
  EXPECT_EQ(readStream("data\\size.kv3", 4096), data);
  EXPECT_EQ(zipError(), ZIP_ERR_SIZE);
  EXPECT_EQ(readStream("data\\local.kv3", 4096), data);  // code 6: no report
  EXPECT_EQ(zipError(), ZIP_ERR_MORE_DATA);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  std::uint32_t length;
  zipOpen("data\\magic.kv3", ZIP_READ, &length);
  char buffer[16];
  EXPECT_EQ(zipRead(buffer, 16), -1);
  EXPECT_EQ(zipError(), ZIP_ERR_MAGIC);
  zipClose();

  EXPECT_EXIT(readStream("data\\central.kv3", 4096), ExitedWithCode(255),
              "^Error: unzclose\\(\\) failed \\(code 5\\)\n$");
}

TEST_F(ZipStreamTest, StreamsThatEndEarlyEndTheProgramInTheFileLayer) {
  writeStream("data\\good.kv3", textData(20000));
  const std::string good = readFile("data/good.kv3");
  writeFile("data/cut-data.kv3", good.substr(0, good.size() / 2));
  // Leaves 14 of the 84 record bytes, so the data is complete but the descriptor lacks its last
  // two bytes.
  writeFile("data/cut-records.kv3", good.substr(0, good.size() - 70));
  writeFile("data/cut-length.kv3", good.substr(0, 2));
  EXPECT_EXIT(readStream("data\\cut-data.kv3", 4096), ExitedWithCode(255), "^Error: ARGH!\n$");
  EXPECT_EXIT(readStream("data\\cut-records.kv3", 4096), ExitedWithCode(255), "^Error: ARGH!\n$");
  EXPECT_EXIT(readStream("data\\cut-length.kv3", 4096), ExitedWithCode(255), "^Error: ARGH!\n$");
}

TEST_F(ZipStreamTest, InterruptedWritesLeaveNoFileInPlace) {
  writeFile("data/old.kv3", "the previous twin");
  // The program ends with half of the announced 100000 bytes written and the stream never closed;
  // new.kv3 must not appear.
  EXPECT_EXIT(
      {
        std::uint32_t length = 100000;
        zipOpen("data\\new.kv3", ZIP_WRITE, &length);
        zipWrite(textData(50000).data(), 50000);
        demoError("something else went wrong");
      },
      ExitedWithCode(255), "something else went wrong");
  // The file size limit holds in the child only, so the parent can go on writing. 200000 bytes of
  // noise can't fit into 2000, and the twin already in place has to survive the failed
  // replacement.
  EXPECT_EXIT(
      {
        limitFileSizeTo(2000);  // a full disk
        std::uint32_t length = 200000;
        zipOpen("data\\old.kv3", ZIP_WRITE, &length);
        zipWrite(noiseData(200000).data(), 200000);
        zipClose();
      },
      ExitedWithCode(255), "^Error: Write error in zip.putbyte\\(\\)!\n$");
  EXPECT_EQ(filesIn("data"), std::vector<std::string>{"old.kv3"});
  EXPECT_EQ(readFile("data/old.kv3"), "the previous twin");
}

// Where a read stops must not depend on the read size: zlib may still hold decoded bytes when it
// has taken all of its input, and those come before any further input is asked for. A file that
// ends right behind its deflate data delivers all its bytes, then stops in the file layer.
// Six literals of nine bits each: the last one and the block's end share the last byte.
TEST_F(ZipStreamTest, WhatAReadDeliversDoesNotDependOnTheReadSize) {
  // The block takes 3 header bits, 6 * 9 literal bits and 7 bits for its end: 64 bits, or eight
  // bytes. The eighth byte holds the last bit of the sixth literal and the whole end code.
  const std::string data = "\x90\x91\x92\x93\x94\x95";
  writeStream("data\\whole.kv3", data);
  const std::string whole = readFile("data/whole.kv3");
  writeFile("data/cut.kv3", whole.substr(0, whole.size() - 84));  // no records behind the data
  const std::string large = textData(5000) + noiseData(3000) + textData(2000);
  writeStream("data\\large.kv3", large);

  // The sizes lie below, at and above the six bytes of data, so the final byte comes at the end of
  // a read, in the middle of one or in a read of its own.
  for (int piece : {1, 2, 3, 4, 5, 6, 7, 4096}) {
    // The delivered line is printed before zipClose, so the pattern demands all six bytes first
    // and the file layer's stop only afterwards, when the records behind the data are wanted.
    EXPECT_EXIT(
        {
          std::uint32_t length = 0;
          zipOpen("data\\cut.kv3", ZIP_READ, &length);
          std::string out;
          char buffer[4096];
          for (int n; (n = zipRead(buffer, piece)) > 0 && out.size() < data.size();)
            out.append(buffer, static_cast<std::size_t>(n));
          std::fprintf(stderr, "delivered '%s'\n", out.c_str());
          zipClose();
        },
        ExitedWithCode(255), "^delivered '\x90\x91\x92\x93\x94\x95'\nError: ARGH!\n$")
        << "reads of " << piece;
  }
  // A megabyte is more than the 10000 bytes of data, so a single read takes the whole stream and
  // serves as the reference for the small pieces.
  const std::string wholeRead = readStream("data\\large.kv3", 1 << 20);
  EXPECT_EQ(wholeRead, large);
  for (int piece = 1; piece <= 300; ++piece)
    EXPECT_EQ(readStream("data\\large.kv3", piece), wholeRead) << "reads of " << piece;
}

// The whole-stream loader takes what the stream writers make, an empty stream too, and names
// every other file damaged without ending the program.
TEST_F(ZipStreamTest, WholeStreamLoaderTakesEveryStreamAndRefusesDamagedOnes) {
  const std::string data = textData(3000);
  std::string failure;
  for (const std::string& bytes : {std::string(), data}) {
    ASSERT_TRUE(zipSave("data\\saved.kv3", reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        static_cast<std::uint32_t>(bytes.size()), failure))
        << failure;
    writeStream("data\\written.kv3", bytes);
    for (const char* name : {"data\\saved.kv3", "data\\written.kv3"}) {
      // Filled beforehand, so a loader that appended, or left the vector alone for an empty
      // stream, would be noticed.
      std::vector<std::uint8_t> loaded(7, 'x');
      EXPECT_EQ(zipLoad(name, loaded, failure), ZipLoad::ok) << name << ": " << failure;
      EXPECT_EQ(std::string(loaded.begin(), loaded.end()), bytes) << name;
    }
  }

  const std::string good = readFile("data/saved.kv3");
  std::string longer = good, shorter = good;
  // Only the prefix is changed: it announces 3001 or 2999 bytes while the stream still holds 3000.
  putLe(longer, 0, static_cast<std::uint32_t>(data.size() + 1), 4);
  putLe(shorter, 0, static_cast<std::uint32_t>(data.size() - 1), 4);
  // The cuts fall inside the prefix, right behind it, in the middle of the data and in the
  // descriptor. Where the piecewise calls end the program on a short file, zipLoad returns a
  // reason.
  const std::pair<std::string, std::string> damaged[] = {
      {"", "shorter than its length prefix"},
      {good.substr(0, 3), "shorter than its length prefix"},
      {good.substr(0, 4), "unzRead() failed (code 4)"},
      {good.substr(0, good.size() / 2), "unzRead() failed (code 5)"},
      {longer, "stream shorter than its length prefix"},
      {shorter, "stream longer than its length prefix"},
      {good.substr(0, good.size() - 70), "unzclose() failed (code 5)"},
  };
  for (const auto& [bytes, why] : damaged) {
    writeFile("data/damaged.kv3", bytes);
    std::vector<std::uint8_t> loaded;
    // Cleared so that the reason of the case before can't pass for this one's.
    failure.clear();
    EXPECT_EQ(zipLoad("data\\damaged.kv3", loaded, failure), ZipLoad::damaged) << why;
    EXPECT_EQ(failure, why) << bytes.size() << " bytes";
  }
  std::vector<std::uint8_t> loaded;
  EXPECT_EQ(zipLoad("data\\none.kv3", loaded, failure), ZipLoad::missing);
  // None of the loads, refused ones included, may leave the stream open.
  EXPECT_EQ(zipMode(), ZIP_CLOSED);
}
