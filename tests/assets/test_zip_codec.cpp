/*
 * Checks a single-entry zip writer and reader entirely in memory: compressed output is appended to
 * one string through a callback, and a second callback feeds the reader from another. The tests
 * compare the written records byte for byte, read data back in varied piece sizes, and patch
 * headers, data and trailing records to see which error code results. The codec keeps its state
 * between calls, so the fixture resets it around each test, and a stream runs from init through
 * compress or read to close. Reading the header is left to the first unzRead, while unzclose
 * checks the records after the data.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "assets/zip_codec.h"
#include "tests/assets/zip_fixtures.h"

namespace {

// Output and input of the library in memory.
std::string written;
// Makes toMemory return nonzero, which the codec must treat as a failed write.
bool failOutput = false;
std::string source;
std::size_t sourceAt = 0;
std::size_t feedLimit = 4096;  // bytes per input call; 1 feeds the decoder byte by byte

int toMemory(const unsigned char* bytes, std::size_t count) {
  if (failOutput) return 1;
  written.append(reinterpret_cast<const char*>(bytes), count);
  return 0;
}

// Returns 0 once the source is used up, which is how the reader learns that the input has ended.
std::size_t fromMemory(unsigned char* buffer, std::size_t capacity) {
  std::size_t n = std::min({capacity, feedLimit, source.size() - sourceAt});
  std::memcpy(buffer, source.data() + sourceAt, n);
  sourceAt += n;
  return n;
}

class ZipCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zipCodecReset();
    written.clear();
    failOutput = false;
    feedLimit = 4096;
  }
  void TearDown() override { zipCodecReset(); }

  // Returns a copy of `written`, so a later call that clears the shared string leaves earlier
  // archives intact. Empty data makes no zipCompress call at all, yet still gives a complete
  // archive.
  static std::string compress(const std::string& data, std::size_t piece = 1 << 20) {
    written.clear();
    EXPECT_EQ(zipInit(toMemory, 9), 0);
    for (std::size_t at = 0; at < data.size(); at += piece) {
      int n = static_cast<int>(std::min(piece, data.size() - at));
      EXPECT_EQ(zipCompress(data.data() + at, n), n);
    }
    const std::int64_t total = zipclose();
    EXPECT_EQ(total, static_cast<std::int64_t>(written.size()));
    return written;
  }

  // Keeps its own copy of the archive, so a temporary may be passed. feedLimit is left as the test
  // set it.
  static void startReading(const std::string& archive) {
    source = archive;
    sourceAt = 0;
    ASSERT_EQ(unzInit(fromMemory), 0);
  }

  // Reads everything in pieces of `piece` bytes; the result of each read must fit its request.
  static std::string readAll(int piece) {
    std::string out;
    std::vector<char> buffer(static_cast<std::size_t>(piece));
    for (;;) {
      int n = unzRead(buffer.data(), piece);
      EXPECT_GE(n, 0) << zipErrorText(zipError());
      if (n <= 0) break;
      EXPECT_LE(n, piece);
      out.append(buffer.data(), static_cast<std::size_t>(n));
      // A short read marks the end: 3000 bytes in pieces of 999 come as three full reads and one
      // of 3. When the size is a multiple of the piece, one more read returning 0 ends the loop
      // instead.
      if (n < piece) break;
    }
    return out;
  }
};

}  // namespace

TEST_F(ZipCodecTest, WritesTheRecordsByteForByte) {
  const std::string data = textData(5000);
  const std::string zip = compress(data, 333);
  // The fixed records take 30 (local header) + 16 (descriptor) + 46 (central header) + 22 (end
  // record) = 114 bytes; the rest is compressed data.
  const std::uint32_t c = static_cast<std::uint32_t>(zip.size()) - 114;
  const std::uint32_t crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  // The explicit length keeps the zero bytes inside the literal. Flags 0x000A mean that a
  // descriptor follows and that maximum compression was used. CRC and sizes are zero here because
  // they're known only after the data.
  const std::string localHeader =
      std::string("PK\x03\x04\x13\x00\x0A\x00\x08\x00", 10) + std::string(20, '\0');
  EXPECT_EQ(zip.substr(0, 30), localHeader);
  const std::size_t d = 30 + c;
  EXPECT_EQ(le(zip, d, 4), 0x08074B50u);
  EXPECT_EQ(le(zip, d + 4, 4), crc);
  EXPECT_EQ(le(zip, d + 8, 4), c);
  EXPECT_EQ(le(zip, d + 12, 4), 5000u);
  const std::size_t h = d + 16;
  std::string central("PK\x01\x02\x14\x0B\x13\x00\x0A\x00\x08\x00\0\0\0\0", 16);
  central += zip.substr(d + 4, 12);  // CRC, compressed and uncompressed size
  central += std::string(18, '\0');
  EXPECT_EQ(zip.substr(h, 46), central);
  std::string end("PK\x05\x06\0\0\0\0\x01\x00\x01\x00\x2E\0\0\0", 16);
  end += std::string(6, '\0');
  // The central header's offset: 30 + c + 16 = c + 46.
  putLe(end, 16, c + 46, 4);
  EXPECT_EQ(zip.substr(h + 46), end);

  // The data between the records are a plain raw deflate stream.
  std::string inflated(data.size() + 16, '\0');
  z_stream z{};
  // Negative window bits make zlib expect raw deflate, without its own header and checksum.
  ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + 30));
  z.avail_in = c;
  z.next_out = reinterpret_cast<Bytef*>(inflated.data());
  z.avail_out = static_cast<uInt>(inflated.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  // No input left over means that the deflate stream fills exactly the c bytes between the header
  // and the descriptor.
  EXPECT_EQ(z.avail_in, 0u);
  inflateEnd(&z);
  EXPECT_EQ(inflated.substr(0, z.total_out), data);
}

TEST_F(ZipCodecTest, ReadsBackWhatItWroteInAnyPieces) {
  struct Case {
    std::string data;
    std::size_t writePiece;
    int readPiece;
    std::size_t feed;
  };
  const Case cases[] = {
      {"", 1, 16, 4096},
      {"x", 1, 1, 1},
      {textData(200000), 4096, 1, 4096},
      {textData(200000), 7, 65536, 1},
      {noiseData(150000), 100000, 4093, 17},
      {textData(70000) + noiseData(70000) + textData(70000), 65536, 32769, 4096},
  };
  for (const Case& c : cases) {
    const std::string zip = compress(c.data, c.writePiece);
    feedLimit = c.feed;
    startReading(zip);
    EXPECT_EQ(readAll(c.readPiece), c.data) << c.data.size() << " in pieces of " << c.readPiece;
    EXPECT_EQ(unzclose(), 0) << zipErrorText(zipError());
    // Only with single-byte input does sourceAt show exactly what the reader needed; larger feeds
    // may take bytes ahead. Of the 46-byte central header, 42 bytes are left, plus the 22 of the
    // end record.
    if (c.feed == 1) {
      EXPECT_EQ(sourceAt, zip.size() - 42 - 22);  // stops right after the central header's signature
    }
  }
}

TEST_F(ZipCodecTest, AcceptsDescriptorWithoutSignatureAndStoredData) {
  const std::string data = textData(3000);
  std::string zip = compress(data);
  // Descriptor, central header and end record: 16 + 46 + 22 = 84 bytes from the end.
  const std::size_t d = zip.size() - 84;
  // Cuts out the four signature bytes, so the descriptor begins directly with the CRC.
  startReading(zip.substr(0, d) + zip.substr(d + 4));
  EXPECT_EQ(readAll(1000), data);
  EXPECT_EQ(unzclose(), 0);

  // Method 0 with CRC and size in the local header and no descriptor.
  std::string stored = zip.substr(0, 30) + data + zip.substr(zip.size() - 68);
  putLe(stored, 6, 0, 2);  // flags: no descriptor
  putLe(stored, 8, 0, 2);  // method: stored
  // With no descriptor to follow, the reader has to take the CRC at offset 14 and the two sizes at
  // 18 and 22 from the local header.
  putLe(stored, 14, le(zip, d + 4, 4), 4);
  putLe(stored, 18, 3000, 4);
  putLe(stored, 22, 3000, 4);
  startReading(stored);
  EXPECT_EQ(readAll(999), data);
  EXPECT_EQ(unzclose(), 0);

  putLe(stored, 14, 1234, 4);  // a wrong CRC in the header is found the same way
  startReading(stored);
  // The data still comes out whole; the mismatch shows only at close.
  EXPECT_EQ(readAll(4096), data);
  EXPECT_EQ(unzclose(), -1);
  EXPECT_EQ(zipError(), ZIP_ERR_CRC);
}

TEST_F(ZipCodecTest, DamagedHeadersFailTheFirstRead) {
  const std::string zip = compress(textData(1000));
  // Patches a fresh copy each time, so a case carries just its own damage.
  auto with = [&](std::size_t at, std::uint32_t value, int count) {
    std::string damaged = zip;
    putLe(damaged, at, value, count);
    return damaged;
  };
  struct Case {
    std::string input;
    int code;
  };
  const Case cases[] = {
      {with(0, 'Q', 1), ZIP_ERR_MAGIC},
      {with(2, 0x0504, 2), ZIP_ERR_MAGIC},
      {with(6, 0x000B, 2), ZIP_ERR_RESERVED},  // encrypted
      {with(6, 0x100A, 2), ZIP_ERR_RESERVED},  // a reserved bit
      {with(8, 12, 2), ZIP_ERR_RESERVED},      // method 12
      {with(26, 0xFFF0, 2), ZIP_ERR_RESERVED},  // name and extra field too long
      {zip.substr(0, 1), ZIP_ERR_HEADER_EOF},
      {zip.substr(0, 29), ZIP_ERR_HEADER_EOF},
      {with(28, 200, 2).substr(0, 150), ZIP_ERR_HEADER_EOF},  // ends inside the extra field
      {std::string(), ZIP_ERR_HEADER_EOF},
  };
  for (const Case& c : cases) {
    // Starting succeeds even on empty input, because the header isn't read until the first
    // unzRead.
    startReading(c.input);
    char buffer[64];
    EXPECT_EQ(unzRead(buffer, sizeof buffer), -1) << c.code;
    EXPECT_EQ(zipError(), c.code);
    EXPECT_EQ(unzRead(buffer, sizeof buffer), -1);  // a failed stream stays failed
    EXPECT_EQ(unzclose(), -1);
  }
}

TEST_F(ZipCodecTest, DamagedDataAndRecordsGiveTheirCodesAtClose) {
  const std::string data = textData(4000);
  const std::string zip = compress(data);
  const std::size_t d = zip.size() - 84;  // the descriptor
  auto with = [&](std::size_t at, std::uint32_t value) {
    std::string damaged = zip;
    // Always overwrites four bytes, the width of each descriptor field and signature patched
    // below.
    putLe(damaged, at, value, 4);
    return damaged;
  };
  struct Case {
    std::string input;
    int result;
    int code;
  };
  // Offsets from d: CRC at 4, compressed size at 8, uncompressed size at 12, next signature at 16.
  // Another local header there counts as more data, but an end record without a central header
  // counts as invalid data.
  const Case cases[] = {
      {with(d + 4, le(zip, d + 4, 4) ^ 1), -1, ZIP_ERR_CRC},
      {with(d + 12, 4001), -1, ZIP_ERR_SIZE},
      {with(d + 8, 1), 0, ZIP_ERR_UNINITIALIZED},  // the compressed size is never checked
      {with(d + 16, 0x04034B50), ZIP_ERR_MORE_DATA, ZIP_ERR_MORE_DATA},
      {with(d + 16, 0x06054B50), ZIP_ERR_DATA, ZIP_ERR_DATA},
      {zip.substr(0, d + 18), ZIP_ERR_DATA, ZIP_ERR_DATA},  // ends inside the signature
  };
  for (const Case& c : cases) {
    startReading(c.input);
    // The damage lies behind the deflate stream, so every byte is delivered before close reports
    // anything.
    EXPECT_EQ(readAll(512), data);
    EXPECT_EQ(unzclose(), c.result);
    EXPECT_EQ(zipError(), c.code) << zipErrorText(zipError());
  }

  std::string badBlock = zip;
  // Byte 30 is the first after the local header. Its low bits 111 read as the final-block bit
  // followed by type 3.
  badBlock[30] = 0x07;  // final block of the reserved type 3
  startReading(badBlock);
  char buffer[100];
  EXPECT_EQ(unzRead(buffer, sizeof buffer), -1);
  EXPECT_EQ(zipError(), ZIP_ERR_DATA);
  EXPECT_EQ(unzclose(), -1);
}

TEST_F(ZipCodecTest, EarlyCloseReportsDataLeftOnlyForWholePieces) {
  const std::string big = noiseData(200000);  // several blocks
  const std::string small = textData(100);    // one final block
  struct Case {
    const std::string* data;
    int read;
    int result;
  };
  const Case cases[] = {
      {&big, 10, ZIP_ERR_MORE_DATA},    // the final block not begun
      {&small, 10, ZIP_ERR_MORE_DATA},  // 90 bytes discarded: five whole pieces
      {&small, 95, 0},                  // five bytes left: no whole piece
      {&small, 100, 0},
  };
  for (const Case& c : cases) {
    startReading(compress(*c.data));
    std::string buffer(static_cast<std::size_t>(c.read), '\0');
    ASSERT_EQ(unzRead(buffer.data(), c.read), c.read);
    EXPECT_EQ(buffer, c.data->substr(0, buffer.size()));
    EXPECT_EQ(unzclose(), c.result) << c.read;
    // Input taken must stay below 100000 bytes, which shows that close doesn't read on to the end
    // of the stream.
    if (c.data == &big) {
      EXPECT_LT(sourceAt, big.size() / 2);  // closed without decoding the rest
    }
    if (c.result) {
      EXPECT_EQ(zipError(), ZIP_ERR_MORE_DATA);
    }
  }
}

TEST_F(ZipCodecTest, MisuseAndFailingOutputSetTheirCodes) {
  char buffer[8];
  EXPECT_EQ(unzRead(buffer, 8), -1);
  EXPECT_EQ(zipError(), ZIP_ERR_UNINITIALIZED);
  startReading(compress("abc"));
  EXPECT_EQ(unzclose(), -1);  // no header read yet
  EXPECT_EQ(zipError(), ZIP_ERR_UNINITIALIZED);

  // compress has already closed its stream, so there is no open one to write to.
  EXPECT_EQ(zipCompress("abc", 3), -1);
  EXPECT_EQ(zipError(), ZIP_ERR_UNINITIALIZED);
  EXPECT_EQ(zipclose(), -1);
  // The values just outside the accepted levels 1 to 9.
  for (int level : {0, 10}) {
    EXPECT_EQ(zipInit(toMemory, level), -1);
    EXPECT_EQ(zipError(), ZIP_ERR_RESERVED);
  }
  written.clear();
  ASSERT_EQ(zipInit(toMemory, 1), 0);
  // 0x000C is the descriptor bit 8 plus 4 for fast compression. The header is already written when
  // zipInit returns.
  EXPECT_EQ(le(written, 6, 2), 0x000Cu);  // level 1 sets the fast flag
  ASSERT_EQ(zipInit(toMemory, 5), 0);
  // The second init starts a new stream without a close and `written` isn't cleared, so its header
  // follows the first 30 bytes and its flags stand at 30 + 6.
  EXPECT_EQ(le(written, 36, 2), 0x0008u);
  zipclose();

  failOutput = true;
  // zipInit writes the local header at once, so a failing output already shows here.
  EXPECT_EQ(zipInit(toMemory, 9), -1);
  EXPECT_EQ(zipError(), ZIP_ERR_WRITE);
  EXPECT_EQ(zipclose(), -1);
}

TEST_F(ZipCodecTest, ErrorTextsAreTheLibrarys) {
  const char* const expected[] = {
      "uninitialized zip processing", "not enough memory", "bad magic header",
      "reserved field or compression method", "EOF while processing header",
      "Invalid compressed data", "More data to process at close",
      "uncompressed size differs from recorded", "bad CRC", "write error",
      "generic/internal error"};
  // The array index is the error code, so the order of the texts matters.
  for (int code = 0; code <= 10; ++code) EXPECT_STREQ(zipErrorText(code), expected[code]);
}

// Every damaged byte of a stream must keep the reader inside the caller's buffer.
TEST_F(ZipCodecTest, DamagedDataNeverWritePastTheCallersBuffer) {
  const std::string zip = compress(textData(3000) + noiseData(500));
  // Only the compressed data is damaged, in every seventh byte; the local header and the 84 bytes
  // of records stay whole.
  for (std::size_t at = 30; at < zip.size() - 84; at += 7) {
    std::string damaged = zip;
    damaged[at] = static_cast<char>(damaged[at] ^ (0x5A + at));
    startReading(damaged);
    char buffer[64 + 8];
    // The eight bytes behind the 64 offered to unzRead are a guard; a write past the end would
    // change their '#'.
    std::memset(buffer, '#', sizeof buffer);
    int total = 0, n;
    // The cap of 1 << 20 bytes ends the loop should damaged data keep decoding.
    while ((n = unzRead(buffer, 64)) > 0 && total < 1 << 20) {
      ASSERT_LE(n, 64);
      total += n;
    }
    EXPECT_EQ(std::string(buffer + 64, 8), std::string(8, '#')) << at;
    // The result is ignored, because damage may be noticed during reading, at close or, in
    // principle, not at all.
    unzclose();
  }
}
