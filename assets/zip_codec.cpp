// The compression library, in three sections: the ZIP records, the compressor and the
// decompressor. zlib does the raw deflate and the CRC-32; the records are our own.

#include "assets/zip_codec.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------------------------
// [records] signatures and fixed field values of the single-entry archive

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
// The signatures are written low byte first, so 0x08074B50 appears in the archive as 50 4B 07 08.
constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
constexpr std::uint16_t kVersionNeeded = 0x0013;
constexpr std::uint16_t kVersionMadeBy = 0x0B14;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kFlagDescriptor = 0x0008;
// Bits 1 to 3 are left out of the mask: zipInit sets them for the level and the descriptor, and
// its own archives must pass.
constexpr std::uint16_t kFlagsRefused = 0x1FF1;  // encryption and reserved bits
constexpr std::uint32_t kLocalHeaderSize = 30;
constexpr std::uint32_t kDescriptorSize = 16;
constexpr std::uint32_t kCentralHeaderSize = 46;
constexpr std::uint32_t kEndRecordSize = 22;
constexpr std::uint32_t kMaxHeaderSize = 65535;  // header with its name and extra field
constexpr int kWindowBits = -15;                  // raw deflate, 32 KiB window
constexpr int kMemLevel = 8;                      // 15-bit hash
// unzclose counts unread data in full pieces of this size; a shorter remainder is tolerated.
constexpr int kDiscardPiece = 16;

// Collects one record in little-endian order. The buffer fits the largest record, the 46-byte
// central header, and the put methods do not check for room.
struct Record {
  unsigned char bytes[kCentralHeaderSize];
  std::size_t size = 0;
  void put16(std::uint32_t v) {
    bytes[size++] = static_cast<unsigned char>(v);
    bytes[size++] = static_cast<unsigned char>(v >> 8);
  }
  void put32(std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  }
};

// Indexed by the error code, so the order must match the ZIP_ERR_ values and ZIP_ERR_INTERNAL must
// stay the last.
const char* const kErrorTexts[] = {
    "uninitialized zip processing",
    "not enough memory",
    "bad magic header",
    "reserved field or compression method",
    "EOF while processing header",
    "Invalid compressed data",
    "More data to process at close",
    "uncompressed size differs from recorded",
    "bad CRC",
    "write error",
    "generic/internal error",
};

// One archive being written. `crc` and `taken` describe the input, `compressed` the deflate output
// without the records around it; zipclose needs all three for the trailing records.
struct Compressor {
  z_stream z{};
  bool active = false;
  ZipOutput output = nullptr;
  bool outputFailed = false;
  std::uint16_t flags = 0;
  std::uint32_t crc = 0;
  std::uint64_t taken = 0;       // uncompressed bytes
  std::uint64_t compressed = 0;  // deflate bytes emitted
  unsigned char out[16384];
};

// One archive being read. The header, data and trailing records all consume `in` through the
// next_in and avail_in of `z`, so bytes inflate leaves over are the first ones read after it.
struct Decompressor {
  z_stream z{};
  bool started = false;  // unzInit ran, unzclose not yet
  bool headerRead = false;
  bool failed = false;      // a read failed; every later read fails too
  bool finalSeen = false;   // the last block has begun
  bool finished = false;    // the data are complete
  ZipInput input = nullptr;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t headerCrc = 0;
  std::uint32_t headerSize = 0;
  std::uint32_t storedLeft = 0;  // method 0: bytes still to copy
  std::uint32_t crc = 0;
  std::uint64_t delivered = 0;
  unsigned char in[65536];
};

struct ZipCodecState {
  Compressor zip;
  Decompressor unz;
  int error = ZIP_ERR_UNINITIALIZED;
};

// The single instance behind the whole interface. Writing and reading keep separate state but
// share `error`, so a failure on one side replaces the code of the other.
ZipCodecState codec;

// ---------------------------------------------------------------------------------------------
// [compressor]

bool emit(const unsigned char* bytes, std::size_t count) {
  auto& c = codec.zip;
  // A failed write sticks: the callback is not called again until zipInit starts a new archive. It
  // is not called for zero bytes either.
  if (c.outputFailed || count == 0) return !c.outputFailed;
  if (c.output(bytes, count) != 0) {
    c.outputFailed = true;
    codec.error = ZIP_ERR_WRITE;
  }
  return !c.outputFailed;
}

// Runs deflate until it wants more input (or has finished), passing every output byte on.
bool deflateAll(int flush) {
  auto& c = codec.zip;
  for (;;) {
    c.z.next_out = c.out;
    c.z.avail_out = sizeof c.out;
    int rc = deflate(&c.z, flush);
    std::size_t produced = sizeof c.out - c.z.avail_out;
    c.compressed += produced;
    // Z_BUF_ERROR is not a failure here. When the last output filled the buffer exactly, one more
    // call may find nothing to do; it produces 0 bytes and the loop ends below.
    if (rc == Z_STREAM_ERROR) {
      codec.error = ZIP_ERR_INTERNAL;
      return false;
    }
    if (!emit(c.out, produced)) return false;
    // Without Z_FINISH, room left in the output means that all input was taken, while a full
    // buffer may hide more output. With Z_FINISH only Z_STREAM_END proves that the last block is
    // out.
    if (flush == Z_FINISH ? rc == Z_STREAM_END : c.z.avail_out != 0) return true;
  }
}

// May be called repeatedly, as `active` guards deflateEnd. The counters stay, and zipclose still
// reads `compressed` afterwards.
void endCompressor() {
  auto& c = codec.zip;
  if (c.active) deflateEnd(&c.z);
  c.active = false;
  c.output = nullptr;
}

// ---------------------------------------------------------------------------------------------
// [decompressor]

bool refill() {
  // Overwrites the buffer, so it may be called only when avail_in is 0. The callback's count is
  // cut to the buffer size, and 0 means the end of the input.
  auto& u = codec.unz;
  std::size_t n = u.input(u.in, sizeof u.in);
  u.z.next_in = u.in;
  u.z.avail_in = static_cast<uInt>(std::min(n, sizeof u.in));
  return u.z.avail_in > 0;
}

// The next input byte, or -1 at the end of the input.
int nextByte() {
  auto& u = codec.unz;
  if (u.z.avail_in == 0 && !refill()) return -1;
  --u.z.avail_in;
  return *u.z.next_in++;
}

// The first byte is the lowest: 50 4B gives 0x4B50. False when the input ends early, with `value`
// holding only a part.
bool readLittleEndian(int bytes, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < bytes; ++i) {
    int b = nextByte();
    if (b < 0) return false;
    value |= static_cast<std::uint32_t>(b) << (8 * i);
  }
  return true;
}

bool skipBytes(std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i)
    if (nextByte() < 0) return false;
  return true;
}

// Returns 0 or the error code.
int readLocalHeader() {
  auto& u = codec.unz;
  std::uint32_t magic1, magic2, skipped, flags, method, nameLength, extraLength;
  if (!readLittleEndian(2, magic1)) return ZIP_ERR_HEADER_EOF;
  // The signature is tested in halves, so input with two wrong bytes is reported as a bad magic
  // even if it ends right there.
  if (magic1 != (kLocalHeaderSignature & 0xFFFF)) return ZIP_ERR_MAGIC;
  if (!readLittleEndian(2, magic2)) return ZIP_ERR_HEADER_EOF;
  if (magic2 != kLocalHeaderSignature >> 16) return ZIP_ERR_MAGIC;
  if (!readLittleEndian(2, skipped) || !readLittleEndian(2, flags)) return ZIP_ERR_HEADER_EOF;
  if (flags & kFlagsRefused) return ZIP_ERR_RESERVED;
  std::uint32_t compressedSize;
  if (!readLittleEndian(2, method) || !readLittleEndian(4, skipped) ||
      !readLittleEndian(4, u.headerCrc) || !readLittleEndian(4, compressedSize) ||
      !readLittleEndian(4, u.headerSize) || !readLittleEndian(2, nameLength) ||
      !readLittleEndian(2, extraLength))
    return ZIP_ERR_HEADER_EOF;
  // The fixed 30 bytes count as well, so name and extra field together may take at most 65505.
  if (nameLength + extraLength + kLocalHeaderSize > kMaxHeaderSize) return ZIP_ERR_RESERVED;
  if (method != kMethodDeflate && method != kMethodStored) return ZIP_ERR_RESERVED;
  if (!skipBytes(nameLength + extraLength)) return ZIP_ERR_HEADER_EOF;
  u.flags = static_cast<std::uint16_t>(flags);
  u.method = static_cast<std::uint16_t>(method);
  // Stored data have no deflate blocks to announce their end, so the header's size decides it, and
  // the last block counts as begun at once. An empty entry is complete before any read.
  if (method == kMethodStored) {
    u.storedLeft = compressedSize;
    u.finalSeen = true;
    u.finished = compressedSize == 0;
  }
  return 0;
}

// Returns the bytes copied into `out`, or -1.
int copyStored(unsigned char* out, int count) {
  auto& u = codec.unz;
  int got = 0;
  while (got < count && u.storedLeft > 0) {
    if (u.z.avail_in == 0 && !refill()) {
      codec.error = ZIP_ERR_DATA;  // the input ended inside the data
      return -1;
    }
    std::uint32_t n =
        std::min({u.z.avail_in, u.storedLeft, static_cast<std::uint32_t>(count - got)});
    std::memcpy(out + got, u.z.next_in, n);
    u.z.next_in += n;
    u.z.avail_in -= n;
    u.storedLeft -= n;
    got += static_cast<int>(n);
  }
  u.finished = u.storedLeft == 0;
  return got;
}

// zlib may hold decoded bytes after it has taken all of its input (a symbol decoded into a
// full buffer, a copy under way), so it runs before any refill: input is asked for only when
// zlib can make no progress without it. What a read delivers, and where a stream that ends too
// early stops, then do not depend on the sizes of the reads.
int inflateInto(unsigned char* out, int count) {
  auto& u = codec.unz;
  u.z.next_out = out;
  u.z.avail_out = static_cast<uInt>(count);
  while (u.z.avail_out > 0 && !u.finished) {
    int rc = inflate(&u.z, Z_NO_FLUSH);
    if (u.z.data_type & 64) u.finalSeen = true;  // zlib: decoding the last block
    if (rc == Z_BUF_ERROR && u.z.avail_in == 0) {  // no progress: zlib needs input
      if (!refill()) {
        codec.error = ZIP_ERR_DATA;  // the input ended inside the data
        return -1;
      }
    } else if (rc == Z_STREAM_END) {
      u.finished = true;
    } else if (rc != Z_OK) {
      codec.error = rc == Z_MEM_ERROR                        ? ZIP_ERR_MEMORY
                    : rc == Z_DATA_ERROR || rc == Z_NEED_DICT ? ZIP_ERR_DATA
                                                              : ZIP_ERR_INTERNAL;
      return -1;
    }
  }
  return count - static_cast<int>(u.z.avail_out);
}

// Releases the inflate state once and passes `result` through, so each exit of unzclose can end
// with it. Afterwards `started` is false, and a second close reports an uninitialized codec.
int finishDecompressor(int result) {
  auto& u = codec.unz;
  if (u.started) inflateEnd(&u.z);
  u.started = false;
  return result;
}

// The CRC and size of the data: from the descriptor when the flags say so, else the header.
bool readRecordedCrcAndSize(std::uint32_t& crc, std::uint32_t& size) {
  auto& u = codec.unz;
  if (!(u.flags & kFlagDescriptor)) {
    crc = u.headerCrc;
    size = u.headerSize;
    return true;
  }
  std::uint32_t first, second, ignored;
  if (!readLittleEndian(4, first) || !readLittleEndian(4, second)) return false;
  // The signature is optional, so the CRC behind it must match as well before it is believed. If
  // it does not, the first word is taken as the CRC, and a damaged signed descriptor then normally
  // fails the CRC check in unzclose.
  if (first == kDescriptorSignature && second == u.crc) {  // descriptor with its signature
    crc = second;
    return readLittleEndian(4, ignored) && readLittleEndian(4, size);
  }
  crc = first;  // without signature: second was the compressed size
  return readLittleEndian(4, size);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [interface]

int zipInit(ZipOutput output, int level) {
  // Ends an archive still in progress without writing its trailing records, which also frees its
  // deflate state.
  auto& c = codec.zip;
  endCompressor();
  if (level < 1 || level > 9) {
    codec.error = ZIP_ERR_RESERVED;
    return -1;
  }
  c.z = z_stream{};
  int rc = deflateInit2(&c.z, level, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) {
    codec.error = rc == Z_MEM_ERROR ? ZIP_ERR_MEMORY : ZIP_ERR_INTERNAL;
    return -1;
  }
  c.active = true;
  c.output = output;
  c.outputFailed = false;
  // Records the level as a hint beside the descriptor bit: level 1 gives 0x0C, level 9 gives 0x0A
  // and the others 0x08.
  c.flags = static_cast<std::uint16_t>((level == 1 ? 4 : level == 9 ? 2 : 0) | kFlagDescriptor);
  c.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  c.taken = 0;
  c.compressed = 0;
  Record header;
  header.put32(kLocalHeaderSignature);
  header.put16(kVersionNeeded);
  header.put16(c.flags);
  header.put16(kMethodDeflate);
  header.put32(0);  // time and date
  header.put32(0);  // CRC and both sizes follow the data in the descriptor
  header.put32(0);
  header.put32(0);
  header.put32(0);  // name and extra field lengths: the entry has no name
  // If the header cannot be written the compressor stays active, so zipclose, zipInit or
  // zipCodecReset must still release it.
  return emit(header.bytes, header.size) ? 0 : -1;
}

int zipCompress(const void* buffer, int count) {
  auto& c = codec.zip;
  if (!c.active) {
    codec.error = ZIP_ERR_UNINITIALIZED;
    return -1;
  }
  if (count <= 0) return 0;
  if (c.outputFailed) return -1;
  // Tested before anything is consumed, so a refused piece leaves the CRC and the counters as they
  // were.
  if (c.taken + static_cast<std::uint64_t>(count) > 0xFFFFFFFFu) {  // sizes are 32-bit
    codec.error = ZIP_ERR_INTERNAL;
    return -1;
  }
  auto bytes = static_cast<const unsigned char*>(buffer);
  c.crc = static_cast<std::uint32_t>(crc32(c.crc, bytes, static_cast<uInt>(count)));
  c.taken += static_cast<std::uint64_t>(count);
  c.z.next_in = const_cast<unsigned char*>(bytes);
  c.z.avail_in = static_cast<uInt>(count);
  return deflateAll(Z_NO_FLUSH) ? count : -1;
}

// Finishes the data, appends the three trailing records and returns the size of the whole archive,
// or -1. An entry without data deflates to 2 bytes, which gives 30 + 2 + 16 + 46 + 22 = 116. The
// compressor is released on failure too.
std::int64_t zipclose() {
  auto& c = codec.zip;
  if (!c.active) {
    codec.error = ZIP_ERR_UNINITIALIZED;
    return -1;
  }
  bool ok = !c.outputFailed && deflateAll(Z_FINISH);
  const auto size = static_cast<std::uint32_t>(c.taken);
  const auto compressed = static_cast<std::uint32_t>(c.compressed);
  Record descriptor, central, end;
  descriptor.put32(kDescriptorSignature);
  descriptor.put32(c.crc);
  descriptor.put32(compressed);
  descriptor.put32(size);
  central.put32(kCentralHeaderSignature);
  central.put16(kVersionMadeBy);
  central.put16(kVersionNeeded);
  central.put16(c.flags);
  central.put16(kMethodDeflate);
  central.put32(0);  // time and date
  central.put32(c.crc);
  central.put32(compressed);
  central.put32(size);
  for (int i = 0; i < 5; ++i) central.put16(0);  // name, extra, comment, disk, internal attrs
  central.put32(0);                              // external attributes
  central.put32(0);                              // offset of the local header
  end.put32(kEndRecordSignature);
  end.put32(0);  // this disk, disk of the central directory
  end.put16(1);
  end.put16(1);
  end.put32(kCentralHeaderSize);
  // The offset of the central directory, behind the local header, data and descriptor; with 2
  // compressed bytes it is 48.
  end.put32(kLocalHeaderSize + compressed + kDescriptorSize);
  end.put16(0);  // comment length
  ok = ok && emit(descriptor.bytes, descriptor.size) && emit(central.bytes, central.size) &&
       emit(end.bytes, end.size);
  endCompressor();
  if (!ok) return -1;
  return static_cast<std::int64_t>(c.compressed) + kLocalHeaderSize + kDescriptorSize +
         kCentralHeaderSize + kEndRecordSize;
}

// Returns 0, or 1 on failure, unlike the -1 of zipInit. No input is read until the first unzRead.
int unzInit(ZipInput input) {
  auto& u = codec.unz;
  // Must come before the state is replaced, or the memory of an unfinished inflate would be lost.
  finishDecompressor(0);
  u = Decompressor{};
  codec.error = ZIP_ERR_UNINITIALIZED;
  int rc = inflateInit2(&u.z, kWindowBits);
  if (rc != Z_OK) {
    codec.error = rc == Z_MEM_ERROR ? ZIP_ERR_MEMORY : ZIP_ERR_INTERNAL;
    return 1;
  }
  u.started = true;
  u.input = input;
  u.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  return 0;
}

int unzRead(void* buffer, int count) {
  auto& u = codec.unz;
  if (!u.started) {
    codec.error = ZIP_ERR_UNINITIALIZED;
    return -1;
  }
  if (u.failed) return -1;
  // Done before `count` is looked at, so a read of 0 bytes still checks the header and satisfies
  // the header test of unzclose.
  if (!u.headerRead) {
    int code = readLocalHeader();
    if (code != 0) {
      codec.error = code;
      u.failed = true;
      return -1;
    }
    u.headerRead = true;
  }
  if (count <= 0) return 0;
  auto out = static_cast<unsigned char*>(buffer);
  int got = u.method == kMethodStored ? copyStored(out, count) : inflateInto(out, count);
  if (got < 0) {
    u.failed = true;
    return -1;
  }
  // Covers exactly the bytes delivered, including those unzclose reads only to discard.
  u.crc = static_cast<std::uint32_t>(crc32(u.crc, out, static_cast<uInt>(got)));
  u.delivered += static_cast<std::uint64_t>(got);
  return got;
}

int unzclose() {
  auto& u = codec.unz;
  if (!u.started || !u.headerRead) {
    codec.error = ZIP_ERR_UNINITIALIZED;
    return finishDecompressor(-1);
  }
  if (u.failed) return finishDecompressor(-1);
  // The reader stopped before the last block; the rest is neither read nor checked.
  if (!u.finalSeen) {
    codec.error = ZIP_ERR_MORE_DATA;
    return finishDecompressor(ZIP_ERR_MORE_DATA);
  }
  int discardedPieces = 0;
  unsigned char piece[kDiscardPiece];
  // Reads the remainder through unzRead so that the CRC and size cover the whole entry. With 40
  // bytes left the pieces are 16, 16 and 8, which counts 2; with 10 left the count stays 0 and the
  // close can succeed.
  while (!u.finished) {
    int n = unzRead(piece, kDiscardPiece);
    if (n < 0) return finishDecompressor(-1);
    if (n == kDiscardPiece) ++discardedPieces;
  }
  std::uint32_t crc, size, signature;
  if (!readRecordedCrcAndSize(crc, size)) {
    codec.error = ZIP_ERR_DATA;  // the input ended before the records
    return finishDecompressor(ZIP_ERR_DATA);
  }
  if (crc != u.crc) {
    codec.error = ZIP_ERR_CRC;
    return finishDecompressor(-1);
  }
  if (size != static_cast<std::uint32_t>(u.delivered)) {
    codec.error = ZIP_ERR_SIZE;
    return finishDecompressor(-1);
  }
  bool haveSignature = readLittleEndian(4, signature);
  if (!haveSignature || signature != kCentralHeaderSignature) {
    // A second local header means that another entry follows, which this single-entry reader
    // reports as more data; anything else is damage.
    codec.error = haveSignature && signature == kLocalHeaderSignature ? ZIP_ERR_MORE_DATA
                                                                      : ZIP_ERR_DATA;
    return finishDecompressor(codec.error);
  }
  // Reported last, so that a bad CRC, size or record takes precedence over unread data.
  if (discardedPieces > 0) {
    codec.error = ZIP_ERR_MORE_DATA;
    return finishDecompressor(ZIP_ERR_MORE_DATA);
  }
  return finishDecompressor(0);
}

int zipError() { return codec.error; }

const char* zipErrorText(int code) {
  if (code < 0 || code > ZIP_ERR_INTERNAL) return "unknown error";
  return kErrorTexts[code];
}

// Releases both zlib states before their flags are cleared, then returns to the uninitialized
// error that the codec starts with.
void zipCodecReset() {
  endCompressor();
  finishDecompressor(0);
  codec.zip.outputFailed = false;
  codec.unz = Decompressor{};
  codec.error = ZIP_ERR_UNINITIALIZED;
}
