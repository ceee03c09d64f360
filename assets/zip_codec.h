#pragma once
// The compression library under the compressed stream: raw deflate (zlib, 32 KiB window) wrapped
// as a single-entry ZIP archive with an empty name, CRC-32 and sizes in a data descriptor after
// the data. One compressor and one decompressor exist per process; their state is static.
// Only assets/zip_stream.cpp and tests call these.

#include <cstddef>
#include <cstdint>

// zipError codes; zipErrorText gives the library's text for each.
enum ZipErrorCode : int {
  ZIP_ERR_UNINITIALIZED = 0,
  ZIP_ERR_MEMORY = 1,
  ZIP_ERR_MAGIC = 2,
  ZIP_ERR_RESERVED = 3,
  ZIP_ERR_HEADER_EOF = 4,
  ZIP_ERR_DATA = 5,
  ZIP_ERR_MORE_DATA = 6,
  ZIP_ERR_SIZE = 7,
  ZIP_ERR_CRC = 8,
  ZIP_ERR_WRITE = 9,
  ZIP_ERR_INTERNAL = 10,
};

// Receives compressed output; returns 0, or nonzero when the bytes could not be written.
using ZipOutput = int (*)(const unsigned char* bytes, std::size_t count);
// Fills up to `capacity` bytes of input; returns how many, 0 at the end of the input.
using ZipInput = std::size_t (*)(unsigned char* buffer, std::size_t capacity);

// Compressor. zipInit writes the local header (0, or -1); zipCompress returns the bytes taken
// or -1; zipclose ends the data and writes descriptor, central header and end record, and
// returns the archive's size (compressed size + 114) or -1.
int zipInit(ZipOutput output, int level);
int zipCompress(const void* buffer, int count);
std::int64_t zipclose();

// Decompressor. unzInit: 0, or nonzero on failure. unzRead: bytes delivered (fewer than asked
// only at the end of the data) or -1. unzclose checks the records after the data: 0, a
// positive code (6 when data were left, 5 or 6 for a wrong record), or -1.
int unzInit(ZipInput input);
int unzRead(void* buffer, int count);
int unzclose();

int zipError();
const char* zipErrorText(int code);

// Both engines back to their state at program start; for tests.
void zipCodecReset();
