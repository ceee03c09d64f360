#pragma once
// The compressed stream of the compact 3D files (.kv3): a 32-bit length L, then a single-entry
// ZIP archive holding L bytes of raw deflate data. One stream exists at a time; every misuse
// (a second open, reading a write stream, writing a read stream, any use while closed) ends the
// program. Reading goes through the file layer, so a stream may be a loose file or an archive
// entry; writing makes a loose file, renamed into place only when complete.

#include <cstdint>
#include <string>
#include <vector>

enum ZipMode : int { ZIP_READ = 0, ZIP_WRITE = 1, ZIP_CLOSED = 9 };

// ZIP_WRITE writes *length as the first four bytes; ZIP_READ reads them into *length.
void zipOpen(const char* name, ZipMode mode, std::uint32_t* length);
void zipWrite(const void* buffer, int count);
// Up to `count` decompressed bytes; the number delivered (fewer only at the end), or -1 when
// the data are damaged. Reads resume where the last one stopped.
int zipRead(void* buffer, int count);
void zipClose();

ZipMode zipMode();

// Whole streams for caches that can be made again, such as the .kv3 twins: nothing here ends
// the program. zipLoad reads and checks a whole stream (sizes and CRC) into `bytes`; zipSave
// writes one atomically (a temporary file renamed into place). Failures give a reason.
enum class ZipLoad { ok, missing, damaged };
ZipLoad zipLoad(const char* name, std::vector<std::uint8_t>& bytes, std::string& failure);
bool zipSave(const char* name, const std::uint8_t* bytes, std::uint32_t length,
             std::string& failure);

// Back to ZIP_CLOSED with nothing open; for tests.
void zipStreamReset();
