// The compressed stream (.kv3): read in pieces of every size from 1 to 33 bytes, in 4 KiB and in
// 64 KiB pieces; the bytes delivered, and whether the read ends damaged or fatal, must not
// depend on the piece size (a failing read drops its own piece). A stream zipLoad accepts
// whole must read the same bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/zip_stream.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* kName = "data\\stream.kv3";
constexpr std::size_t kMaxDelivered = 1 << 24;  // a stream that never ends is a finding too

struct StreamRead {
  std::vector<std::uint8_t> bytes;
  bool damaged = false;
  bool fatal = false;
};

StreamRead readInPieces(int piece) {
  resetEngine();
  StreamRead read;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(piece));
  try {
    std::uint32_t length = 0;
    zipOpen(kName, ZIP_READ, &length);
    for (;;) {
      const int got = zipRead(buffer.data(), piece);
      if (got < 0) {
        read.damaged = true;
        break;
      }
      if (got == 0) break;
      if (got > piece) disagree("zipRead delivered %d bytes for a read of %d", got, piece);
      read.bytes.insert(read.bytes.end(), buffer.begin(), buffer.begin() + got);
      if (read.bytes.size() > kMaxDelivered) disagree("the stream delivers without end");
    }
    zipClose();
  } catch (const FatalError&) {
    read.fatal = true;
  }
  return read;
}

// A read that fails (damaged or fatal) drops the bytes of its own piece, so before the failure
// a read in pieces delivers the bytewise read's bytes up to its last whole piece.
void expectSame(const StreamRead& a, const StreamRead& b, int piece) {
  bool same = a.fatal == b.fatal && a.damaged == b.damaged;
  if (same && !a.fatal && !a.damaged) {
    same = a.bytes == b.bytes;
  } else if (same) {
    same = b.bytes.size() <= a.bytes.size() &&
           a.bytes.size() - b.bytes.size() < static_cast<std::size_t>(piece) &&
           std::equal(b.bytes.begin(), b.bytes.end(), a.bytes.begin());
  }
  if (!same)
    disagree("reads of 1 byte: %zu bytes%s%s; reads of %d: %zu bytes%s%s", a.bytes.size(),
             a.damaged ? ", damaged" : "", a.fatal ? ", fatal" : "", piece, b.bytes.size(),
             b.damaged ? ", damaged" : "", b.fatal ? ", fatal" : "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("zip_stream");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  writeBytes("data/stream.kv3", data, size);
  const StreamRead bytewise = readInPieces(1);
  for (int piece = 2; piece <= 33; ++piece) expectSame(bytewise, readInPieces(piece), piece);
  expectSame(bytewise, readInPieces(4096), 4096);
  expectSame(bytewise, readInPieces(65536), 65536);

  resetEngine();
  std::vector<std::uint8_t> whole;
  std::string failure;
  if (zipLoad(kName, whole, failure) == ZipLoad::ok &&
      (bytewise.fatal || bytewise.damaged || bytewise.bytes != whole))
    disagree("zipLoad reads %zu bytes whole, the stream %zu", whole.size(),
             bytewise.bytes.size());
  return 0;
}
