#pragma once
// Files the program writes (.kv3, .kvv, .kvf twins, archives) go to a temporary file in the
// same folder and are renamed into place only when complete, so an interrupted write never
// leaves a damaged file under the final name.

#include <cstddef>
#include <cstdio>
#include <string>

struct AtomicFile {
  std::FILE* stream = nullptr;  // write here between open and commit
  std::string finalPath;
  std::string tempPath;
};

// Creates the temporary file next to `path`; false (with errno set) when it cannot.
bool atomicFileOpen(AtomicFile& file, const std::string& path);
// Flushes, syncs, closes and renames into place; on any failure the temporary file is removed
// and the result is false (with errno set).
bool atomicFileCommit(AtomicFile& file);
// Closes and removes the temporary file; nothing appears under the final name.
void atomicFileDiscard(AtomicFile& file);

// The whole file at once: open, write, commit; false (with errno set) on any failure, and then
// nothing appears under the final name.
bool atomicFileWrite(const std::string& path, const void* bytes, std::size_t size);
