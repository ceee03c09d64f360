/*
 * Checks the file layer over the zip codec: streams are written as loose files, a four-byte length
 * followed by a zip archive, and read back from disk or from a pak archive. One stream can be open
 * at a time, in read or write mode, so helpers open, transfer and close within one call. Fatal
 * errors are tested in child processes by exit code 255 and message, while milder damage is seen
 * through zipError. Further tests hand the archive part to the unzip command and make sure that
 * interrupted writes neither leave partial files nor replace an existing one.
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

// Each test gets a data folder and starts with no zun.pak, so names resolve to loose files.
// zipStreamReset clears the stream state in case a failed test left one open.
class ZipStreamTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directory("data");
    pakInit("zun.pak");
  }
  void TearDown() override {
    zipStreamReset();
    pakExit();
    ScratchDirTest::TearDown();
  }
};

// The full length has to be known when opening, since it goes to the file ahead of the archive.
void writeStream(const char* name, const std::string& data, std::size_t piece = 4096) {
  std::uint32_t length = static_cast<std::uint32_t>(data.size());
  zipOpen(name, ZIP_WRITE, &length);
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
  // A read of 0 or -1 ends the loop as well as a short one, so damaged streams still reach
  // zipClose. "abc" in pieces of 16 takes a single read.
  while ((n = zipRead(buffer.data(), piece)) > 0) {
    out.append(buffer.data(), static_cast<std::size_t>(n));
    if (n < piece) break;
  }
  zipClose();
  return out;
}

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// Writes past `bytes` then fail with EFBIG instead of raising a signal.
void limitFileSizeTo(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  // Sets the hard limit too, and it holds for the rest of the process, so this belongs only in the
  // child of a death test.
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
  // Appends the raw wait status, so success reads "exit 0" while an exit code of 1 would read
  // "exit 256".
  out += "exit " + std::to_string(pclose(pipe));
  return out;
}

}  // namespace

TEST_F(ZipStreamTest, ReadsBackWhatItWroteFromALooseFileAndFromAnArchiveEntry) {
  const std::string data = textData(300000) + noiseData(20000);
  writeStream("data\\scene.kv3", data, 777);
  const std::string file = readFile("data/scene.kv3");
  // Also shows that no temporary file is left beside the finished one.
  EXPECT_EQ(filesIn("data"), std::vector<std::string>{"scene.kv3"});
  EXPECT_EQ(le(file, 0, 4), data.size());
  // The descriptor's last eight bytes are the two sizes, so the compressed size begins 8 bytes
  // before the central header (46) and the end record (22).
  const std::uint32_t compressed = le(file, file.size() - 22 - 46 - 8, 4);  // descriptor
  // 114 bytes of zip records plus the 4 of the leading length.
  EXPECT_EQ(file.size(), compressed + 118u);

  // From one byte at a time to more than the whole 320000 bytes, where a single short read
  // delivers everything.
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
  // The first entry carries its bytes inline, the second takes them from the file on disk, under a
  // name whose letter case differs from the one read below.
  ASSERT_TRUE(writePakArchive("zun.pak",
                              {{"data\\other.raw", "xyz", ""}, {"data\\SCENE.kv3", "", "data/scene.kv3"}},
                              error))
      << error;
  // With the loose file gone, only the archive can supply the data. It didn't exist when SetUp
  // called pakInit, hence the exit and new init.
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
  // Dropping the four length bytes leaves a plain zip file.
  writeFile("plain.zip", readFile("data/x.kv3").substr(4));
  const std::string listing = runCommand("unzip -Z -v plain.zip 2>&1");
  EXPECT_NE(listing.find("compression method:                             deflated"),
            std::string::npos) << listing;
  EXPECT_NE(listing.find("50000 bytes"), std::string::npos) << listing;
  EXPECT_NE(listing.find("exit 0"), std::string::npos) << listing;
  const std::string test = runCommand("unzip -t plain.zip 2>&1");
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  // -p sends only the extracted bytes to standard output, so the status follows the data directly.
  EXPECT_EQ(runCommand("unzip -p plain.zip"), data + "exit 0");
}

TEST_F(ZipStreamTest, EarlyCloseIsSilentAndTheNextStreamOpens) {
  writeStream("data\\big.kv3", noiseData(200000));
  writeStream("data\\small.kv3", textData(1000));
  ::testing::internal::CaptureStderr();
  for (const char* name : {"data\\big.kv3", "data\\small.kv3"}) {
    std::uint32_t length;
    zipOpen(name, ZIP_READ, &length);
    char buffer[10];
    EXPECT_EQ(zipRead(buffer, 10), 10);
    // Both streams still have unread data here. That must neither print anything nor keep the next
    // zipOpen from working.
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
    // A plain function pointer takes only lambdas without captures, which is why the length and
    // buffer they use are static.
    void (*run)();
    const char* message;
  };
  static std::uint32_t n = 3;
  static char buffer[4];
  // The messages are regular expressions: parentheses are escaped, and four backslashes in the
  // source match one in the output.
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
  // Each case runs in a child process, so a stream it leaves open doesn't affect the next case or
  // this process.
  for (const Case& c : cases) EXPECT_EXIT(c.run(), ExitedWithCode(255), c.message);
  // Two of the cases died with a.kv3 or c.kv3 open for writing. Neither may leave a new file, and
  // a.kv3 must keep its old content.
  EXPECT_EQ(filesIn("data"), std::vector<std::string>{"a.kv3"});
  EXPECT_EQ(readStream("data\\a.kv3", 16, &length), "abc");
}

TEST_F(ZipStreamTest, DamagedStreamsGiveTheCodesAndOnlyWrongRecordsAreReported) {
  const std::string data = textData(20000);
  writeStream("data\\good.kv3", data);
  const std::string good = readFile("data/good.kv3");
  const std::size_t descriptor = good.size() - 84;
  // Offsets count from the start of the file, including the four-byte length, so the zip signature
  // is at 4. Each call patches a copy of the good file.
  auto damaged = [&](std::size_t at, std::uint32_t value, const char* name) {
    std::string bytes = good;
    putLe(bytes, at, value, 4);
    writeFile(name, bytes);
  };
  damaged(descriptor + 4, 0, "data/crc.kv3");
  damaged(descriptor + 12, 5, "data/size.kv3");
  damaged(descriptor + 16, 0x04034B50, "data/local.kv3");
  damaged(descriptor + 16, 0x12345678, "data/central.kv3");
  damaged(4, 0x04034B51, "data/magic.kv3");

  ::testing::internal::CaptureStderr();
  // A CRC or size mismatch is a result of -1 that passes unreported; the bytes stand.
  EXPECT_EQ(readStream("data\\crc.kv3", 4096), data);
  EXPECT_EQ(zipError(), ZIP_ERR_CRC);
  EXPECT_EQ(readStream("data\\size.kv3", 4096), data);
  EXPECT_EQ(zipError(), ZIP_ERR_SIZE);
  EXPECT_EQ(readStream("data\\local.kv3", 4096), data);  // code 6: no report
  EXPECT_EQ(zipError(), ZIP_ERR_MORE_DATA);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  std::uint32_t length;
  zipOpen("data\\magic.kv3", ZIP_READ, &length);
  char buffer[16];
  // The bad signature is found by the first read, not by zipOpen, and comes back as a result
  // instead of ending the program.
  EXPECT_EQ(zipRead(buffer, 16), -1);
  EXPECT_EQ(zipError(), ZIP_ERR_MAGIC);
  zipClose();

  // An unknown signature after the descriptor is code 5, invalid data, which zipClose treats as
  // fatal, unlike the local header signature above.
  EXPECT_EXIT(readStream("data\\central.kv3", 4096), ExitedWithCode(255),
              "^Error: unzclose\\(\\) failed \\(code 5\\)\n$");
}

TEST_F(ZipStreamTest, StreamsThatEndEarlyEndTheProgramInTheFileLayer) {
  writeStream("data\\good.kv3", textData(20000));
  const std::string good = readFile("data/good.kv3");
  writeFile("data/cut-data.kv3", good.substr(0, good.size() / 2));
  // Removing 70 of the last 84 bytes keeps all the data and 14 of the descriptor's 16 bytes, so
  // the input runs out during close.
  writeFile("data/cut-records.kv3", good.substr(0, good.size() - 70));
  // Two bytes are only half of the length, so already zipOpen runs out of input.
  writeFile("data/cut-length.kv3", good.substr(0, 2));
  EXPECT_EXIT(readStream("data\\cut-data.kv3", 4096), ExitedWithCode(255), "^Error: ARGH!\n$");
  EXPECT_EXIT(readStream("data\\cut-records.kv3", 4096), ExitedWithCode(255), "^Error: ARGH!\n$");
  EXPECT_EXIT(readStream("data\\cut-length.kv3", 4096), ExitedWithCode(255), "^Error: ARGH!\n$");
}

TEST_F(ZipStreamTest, InterruptedWritesLeaveNoFileInPlace) {
  writeFile("data/old.kv3", "the previous twin");
  // The program ends through demoError with the stream still open, so zipClose is never reached;
  // new.kv3 must not appear.
  EXPECT_EXIT(
      {
        std::uint32_t length = 100000;
        zipOpen("data\\new.kv3", ZIP_WRITE, &length);
        zipWrite(textData(50000).data(), 50000);
        demoError("something else went wrong");
      },
      ExitedWithCode(255), "something else went wrong");
  // Here the write itself fails, at a limit far below the size of the noise data, while the target
  // name already holds a file.
  EXPECT_EXIT(
      {
        limitFileSizeTo(2000);  // a full disk
        std::uint32_t length = 200000;
        zipOpen("data\\old.kv3", ZIP_WRITE, &length);
        zipWrite(noiseData(200000).data(), 200000);
        zipClose();
      },
      ExitedWithCode(255), "^Error: Write error in zip.putbyte\\(\\)!\n$");
  // An exact list: neither the new file nor a temporary one may remain, and the old file keeps its
  // content.
  EXPECT_EQ(filesIn("data"), std::vector<std::string>{"old.kv3"});
  EXPECT_EQ(readFile("data/old.kv3"), "the previous twin");
}
