#include "assets/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// A name no other writer uses: the final name, the process id and a counter; O_EXCL makes
// sure we never take over a file that is already there.
std::FILE* createTemp(const std::string& finalPath, std::string& tempPath) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = finalPath + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::FILE* stream = fdopen(fd, "wb");
      if (!stream) {
        int saved = errno;
        close(fd);
        unlink(tempPath.c_str());
        errno = saved;
      }
      return stream;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

}  // namespace

bool atomicFileOpen(AtomicFile& file, const std::string& path) {
  file.finalPath = path;
  file.stream = createTemp(path, file.tempPath);
  return file.stream != nullptr;
}

bool atomicFileCommit(AtomicFile& file) {
  if (!file.stream) return false;
  // A failed write earlier may have left nothing for fflush to fail on: ask the stream.
  bool ok = std::fflush(file.stream) == 0 && !std::ferror(file.stream) &&
            fsync(fileno(file.stream)) == 0;
  int saved = errno;
  if (std::fclose(file.stream) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  file.stream = nullptr;
  if (ok && std::rename(file.tempPath.c_str(), file.finalPath.c_str()) == 0) return true;
  if (ok) saved = errno;
  unlink(file.tempPath.c_str());
  errno = saved;
  return false;
}

bool atomicFileWrite(const std::string& path, const void* bytes, std::size_t size) {
  AtomicFile file;
  if (!atomicFileOpen(file, path)) return false;
  if (size > 0 && std::fwrite(bytes, 1, size, file.stream) != size) {
    const int saved = errno;
    atomicFileDiscard(file);
    errno = saved;
    return false;
  }
  return atomicFileCommit(file);
}

void atomicFileDiscard(AtomicFile& file) {
  if (file.stream) std::fclose(file.stream);
  file.stream = nullptr;
  if (!file.tempPath.empty()) unlink(file.tempPath.c_str());
}
