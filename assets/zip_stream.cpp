#include "assets/zip_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/atomic_file.h"
#include "assets/data_path.h"
#include "assets/pak.h"
#include "assets/zip_codec.h"
#include "base/byte_cursor.h"
#include "base/report.h"

namespace {

constexpr int kLevel = 9;

struct ZipStreamState {
  ZipMode mode = ZIP_CLOSED;
  int readHandle = -1;
  std::uint32_t inputLeft = 0;  // bytes of the file the decompressor has not taken yet
  AtomicFile output;            // the temporary file of a write
  std::string writeName;
  bool cleanupRegistered = false;
};

ZipStreamState zipStream;

// ---------------------------------------------------------------------------------------------
// Byte callbacks of the library

int getbyte() { return pakGetc(zipStream.readHandle); }

// Hands the decompressor a chunk of input, one pakGetc per byte, never past the end of the
// file: the file layer ends the program there ("ARGH!"), which is also what a stream that
// ends too early must do, so at the end exactly one more byte is asked for.
std::size_t fillInput(unsigned char* buffer, std::size_t capacity) {
  auto& s = zipStream;
  std::size_t n = std::min<std::size_t>(capacity, s.inputLeft);
  if (n == 0) {
    int byte = getbyte();
    if (byte < 0) return 0;
    buffer[0] = static_cast<unsigned char>(byte);
    return 1;
  }
  const int handle = s.readHandle;  // one load, not one per byte behind the opaque call
  for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<unsigned char>(pakGetc(handle));
  s.inputLeft -= static_cast<std::uint32_t>(n);
  return n;
}

[[noreturn]] void failWrite(const std::string& message) {
  atomicFileDiscard(zipStream.output);  // never leave a damaged twin, nor the temporary file
  demoError("%s", message.c_str());
}

std::string withCode(const char* what) {
  return std::string(what) + " failed (code " + std::to_string(zipError()) + ")";
}

int putbyte(int byte) {
  if (std::fputc(byte, zipStream.output.stream) == EOF)
    failWrite("Write error in zip.putbyte()!");
  return 0;
}

int putBytes(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) putbyte(bytes[i]);
  return 0;
}

// A write still open when the program ends (a fatal error elsewhere) leaves nothing behind.
void discardOpenWrite() {
  if (zipStream.mode == ZIP_WRITE) atomicFileDiscard(zipStream.output);
}

void openForReading(const char* name, std::uint32_t* length) {
  auto& s = zipStream;
  s.readHandle = pakOpen(name, "rb");
  if (s.readHandle < 0) demoError("zipOpen: Pak_FILE %s not found!", name);
  const std::uint32_t size = pakFileSize(s.readHandle);
  std::uint8_t prefix[4] = {0, 0, 0, 0};
  pakRead(prefix, 4, 1, s.readHandle);
  s.inputLeft = size >= 4 ? size - 4 : 0;
  ByteCursor in{prefix, sizeof prefix};
  in.get32le(*length);
  unzInit(fillInput);
}

void openForWriting(const char* name, std::uint32_t length) {
  auto& s = zipStream;
  // Names come from data: writableDataPath refuses any that would leave the data folder.
  if (!atomicFileOpen(s.output, writableDataPath(name)))
    demoError("zipOpen: FILE %s not found!", name);
  s.writeName = name;
  if (!s.cleanupRegistered) s.cleanupRegistered = std::atexit(discardOpenWrite) == 0;
  for (int i = 0; i < 4; ++i)
    std::fputc(static_cast<int>((length >> (8 * i)) & 0xFF), s.output.stream);
  if (zipInit(putBytes, kLevel) != 0) failWrite(withCode("zipInit()"));
}

}  // namespace

void zipOpen(const char* name, ZipMode mode, std::uint32_t* length) {
  auto& s = zipStream;
  if (s.mode != ZIP_CLOSED) demoError("Cannot open two zip files simultaneously!");
  if (mode == ZIP_CLOSED) demoError("Cannot open zip file w/ mode=ZIP_CLOSED!");
  std::uint32_t unused = 0;
  if (!length) length = &unused;
  s.mode = mode;
  if (mode == ZIP_READ) openForReading(name, length);
  else openForWriting(name, *length);
}

void zipWrite(const void* buffer, int count) {
  auto& s = zipStream;
  if (s.mode == ZIP_READ) demoError("zipWrite() called in ZIP_READ mode!");
  if (s.mode == ZIP_CLOSED) demoError("zipWrite() called on closed file!");
  if (zipCompress(buffer, count) < 0) failWrite(withCode("zipWrite()"));
}

int zipRead(void* buffer, int count) {
  auto& s = zipStream;
  if (s.mode == ZIP_WRITE) demoError("zipRead() called in ZIP_WRITE mode!");
  if (s.mode == ZIP_CLOSED) demoError("zipRead() called on closed file!");
  return unzRead(buffer, count);
}

void zipClose() {
  auto& s = zipStream;
  if (s.mode == ZIP_READ) {
    // An early close (code 6) is normal; a CRC or size mismatch (-1) passes unreported.
    if (unzclose() > 0 && zipError() != ZIP_ERR_MORE_DATA)
      demoError("unzclose() failed (code %d)", zipError());
    pakClose(s.readHandle);
    s.readHandle = -1;
  } else if (s.mode == ZIP_WRITE) {
    if (zipclose() == -1) failWrite("zipclose() failed!");
    if (!atomicFileCommit(s.output)) {
      s.mode = ZIP_CLOSED;
      demoError("zipClose: cannot write %s (%s)", s.writeName.c_str(), std::strerror(errno));
    }
  }
  s.mode = ZIP_CLOSED;
}

ZipMode zipMode() { return zipStream.mode; }

void zipStreamReset() {
  auto& s = zipStream;
  if (s.mode == ZIP_READ && s.readHandle >= 0) pakClose(s.readHandle);
  if (s.mode == ZIP_WRITE) atomicFileDiscard(s.output);
  zipCodecReset();
  bool registered = s.cleanupRegistered;
  s = ZipStreamState{};
  s.cleanupRegistered = registered;
}

// ---- Whole streams ------------------------------------------------------------------------

namespace {

struct WholeStream {
  const std::uint8_t* input = nullptr;  // zipLoad: the file's bytes after the length prefix
  std::size_t inputLeft = 0;
  std::FILE* output = nullptr;  // zipSave: the temporary file
};

WholeStream wholeStream;

std::size_t memoryInput(unsigned char* buffer, std::size_t capacity) {
  auto& w = wholeStream;
  const std::size_t n = std::min(capacity, w.inputLeft);
  std::memcpy(buffer, w.input, n);
  w.input += n;
  w.inputLeft -= n;
  return n;
}

int fileOutput(const unsigned char* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, wholeStream.output) == count ? 0 : 1;
}

// Exactly bytes.size() bytes, then the end of the data (which also decodes the final block of an
// empty stream); empty, or the reason, taken before unzclose sets a code of its own.
std::string readWholeStream(std::vector<std::uint8_t>& bytes) {
  const int length = static_cast<int>(bytes.size());
  const int got = length ? unzRead(bytes.data(), length) : 0;
  if (got < 0) return withCode("unzRead()");
  if (got != length) return "stream shorter than its length prefix";
  std::uint8_t beyond;
  const int more = unzRead(&beyond, 1);
  if (more < 0) return withCode("unzRead()");
  if (more > 0) return "stream longer than its length prefix";
  return "";
}

ZipLoad damaged(std::string& failure, const std::string& why) {
  failure = why;
  return ZipLoad::damaged;
}

}  // namespace

ZipLoad zipLoad(const char* name, std::vector<std::uint8_t>& bytes, std::string& failure) {
  if (zipStream.mode != ZIP_CLOSED) demoError("Cannot open two zip files simultaneously!");
  WholeFile file;
  if (!pakMapWholeFile(name, file)) return ZipLoad::missing;
  if (file.size < 4) return damaged(failure, "shorter than its length prefix");
  const std::uint8_t* prefix = file.data;
  const std::uint32_t length = static_cast<std::uint32_t>(prefix[0]) |
                               static_cast<std::uint32_t>(prefix[1]) << 8 |
                               static_cast<std::uint32_t>(prefix[2]) << 16 |
                               static_cast<std::uint32_t>(prefix[3]) << 24;
  // Deflate cannot expand data more than about 1000 to 1: a larger length is no stream of ours.
  if (length / 1032 > file.size || length > 0x7FFFFFFFu)
    return damaged(failure, "length prefix larger than the data");
  wholeStream = WholeStream{file.data + 4, file.size - 4, nullptr};
  if (unzInit(memoryInput) != 0) return damaged(failure, withCode("unzInit()"));
  bytes.resize(length);
  const std::string readFailure = readWholeStream(bytes);
  const int closed = unzclose();
  if (!readFailure.empty()) return damaged(failure, readFailure);
  if (closed != 0) return damaged(failure, withCode("unzclose()"));
  return ZipLoad::ok;
}

bool zipSave(const char* name, const std::uint8_t* bytes, std::uint32_t length,
             std::string& failure) {
  if (zipStream.mode != ZIP_CLOSED) demoError("Cannot open two zip files simultaneously!");
  AtomicFile file;
  if (!atomicFileOpen(file, writableDataPath(name))) {
    failure = std::strerror(errno);
    return false;
  }
  wholeStream.output = file.stream;
  const unsigned char prefix[4] = {
      static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
      static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  bool ok = fileOutput(prefix, 4) == 0 && zipInit(fileOutput, kLevel) == 0 &&
            zipCompress(bytes, static_cast<int>(length)) >= 0;
  ok = zipclose() >= 0 && ok;
  wholeStream.output = nullptr;
  if (!ok) {
    failure = withCode("compression");
    atomicFileDiscard(file);
    return false;
  }
  if (!atomicFileCommit(file)) {
    failure = std::strerror(errno);
    return false;
  }
  return true;
}
