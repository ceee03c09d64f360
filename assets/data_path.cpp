#include "assets/data_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/data_name.h"
#include "base/report.h"
#include "base/text.h"

// Resolution runs whenever the show opens a file, film pictures included, so it works in fixed
// buffers with the system's own calls and allocates nothing.

namespace {

enum class Want { folder, file };

constexpr std::size_t kPathSize = PATH_MAX;

// ---- one component at a time ---------------------------------------------------------------

bool isA(const char* path, Want want) {
  struct stat facts {};
  if (stat(path, &facts) != 0) return false;
  return want == Want::folder ? S_ISDIR(facts.st_mode) : S_ISREG(facts.st_mode);
}

// A path being built: the folder so far ("" for the data root) and room for one more part.
struct PathBuilder {
  char text[kPathSize] = {};
  std::size_t length = 0;

  // Appends "/part" (or "part" at the root); false when it does not fit.
  bool append(const char* part, std::size_t partLength) {
    const std::size_t slash = length ? 1 : 0;
    if (length + slash + partLength >= kPathSize) return false;
    if (slash) text[length] = '/';
    std::memcpy(text + length + slash, part, partLength);
    length += slash + partLength;
    text[length] = '\0';
    return true;
  }
  void cut(std::size_t at) {
    length = at;
    text[length] = '\0';
  }
};

// The folder's entry spelled like part, appended to path: the exact spelling if it is of the
// wanted kind, otherwise the first case-insensitive match in byte order, so the choice does not
// depend on the order in which the file system lists the folder. False (path unchanged) when
// there is none.
bool appendMatch(PathBuilder& path, const char* part, std::size_t partLength, Want want) {
  const std::size_t folderLength = path.length;
  if (!path.append(part, partLength)) return false;
  if (isA(path.text, want)) return true;
  path.cut(folderLength);
  const int folder = open(folderLength ? path.text : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  char best[NAME_MAX + 1] = {};
  alignas(dirent64) char entries[4096];
  for (;;) {
    const ssize_t bytes = getdents64(folder, entries, sizeof entries);
    if (bytes < 0 && errno == EINTR) continue;
    if (bytes <= 0) break;
    for (ssize_t at = 0; at < bytes;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::strlen(name) != partLength || !equalsIgnoringCase(name, part, partLength)) continue;
      if (best[0] && std::strcmp(name, best) >= 0) continue;
      if (!path.append(name, partLength)) continue;
      if (isA(path.text, want)) copyName(best, name);
      path.cut(folderLength);
    }
  }
  close(folder);
  return best[0] && path.append(best, partLength);
}

// Calls visit(part, length, isLast) for every component that names something: empty and "."
// components are skipped, as dataNameComponents skips them.
template <class Visit>
bool forEachComponent(const char* name, Visit visit) {
  const char* end = name + std::strlen(name);
  auto isPart = [](const char* p, std::size_t n) { return n > 0 && !(n == 1 && p[0] == '.'); };
  auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  const char* last = nullptr;  // the last component that names something
  for (const char* p = name; p < end;) {
    const char* q = p;
    while (q < end && !isSeparator(*q)) ++q;
    if (isPart(p, static_cast<std::size_t>(q - p))) last = p;
    p = q + 1;
  }
  if (!last) return false;
  for (const char* p = name; p < end;) {
    const char* q = p;
    while (q < end && !isSeparator(*q)) ++q;
    const auto n = static_cast<std::size_t>(q - p);
    if (isPart(p, n) && !visit(p, n, p == last)) return false;
    p = q + 1;
  }
  return true;
}

// ---- folder stamps ---------------------------------------------------------------------------

// A search's answer holds while the folders it looked into stay as they were: adding, removing
// or renaming an entry changes a folder's modification time.
constexpr int kStampedFolders = 8;  // deeper names are searched every time
constexpr time_t kSettledSeconds = 2;  // folders changed more recently may change again unseen

struct FolderStamp {
  std::size_t end = 0;  // the folder is the path's first `end` bytes; 0: the data root
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
};

struct FolderStamps {
  FolderStamp folders[kStampedFolders];
  int count = 0;
  bool settled = true;  // every folder is stamped and older than kSettledSeconds
};

bool stampOf(const char* folder, FolderStamp& stamp) {
  struct stat facts {};
  if (stat(folder, &facts) != 0) return false;
  stamp.device = facts.st_dev;
  stamp.inode = facts.st_ino;
  stamp.modified = facts.st_mtim;
  return true;
}

void addStamp(FolderStamps& stamps, const PathBuilder& folder) {
  FolderStamp stamp;
  stamp.end = folder.length;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (stamps.count == kStampedFolders || !stampOf(folder.length ? folder.text : ".", stamp) ||
      now.tv_sec - stamp.modified.tv_sec < kSettledSeconds) {
    stamps.settled = false;
    return;
  }
  stamps.folders[stamps.count++] = stamp;
}

bool unchanged(const FolderStamps& stamps, const char* path) {
  for (int i = 0; i < stamps.count; ++i) {
    const FolderStamp& was = stamps.folders[i];
    char folder[kRememberedNameSize];
    copyName(folder, ".");
    if (was.end > 0) {
      std::memcpy(folder, path, was.end);
      folder[was.end] = '\0';
    }
    FolderStamp now;
    if (!stampOf(folder, now) || now.device != was.device || now.inode != was.inode ||
        now.modified.tv_sec != was.modified.tv_sec || now.modified.tv_nsec != was.modified.tv_nsec)
      return false;
  }
  return true;
}

// Every component matched in turn; the name stays in the data root. On failure path holds the
// folders matched so far. Stamps, when given, note every folder looked into.
bool searchDataPath(const char* name, PathBuilder& path, FolderStamps* stamps = nullptr) {
  path.cut(0);
  return forEachComponent(name, [&](const char* part, std::size_t n, bool isLast) {
    if (stamps) addStamp(*stamps, path);
    return appendMatch(path, part, n, isLast ? Want::file : Want::folder);
  });
}

// ---- remembered searches -------------------------------------------------------------------

constexpr int kRememberedSearches = 256;

struct RememberedSearch {
  char name[kRememberedNameSize];
  char path[kRememberedNameSize];  // the match (never longer than its name), or how far it got
  bool found;
  FolderStamps stamps;
};

struct DataPathState {
  RememberedSearch searches[kRememberedSearches];
  int count = 0;
  int next = 0;  // the one replaced when all are taken
  PathBuilder result;  // the path handed out last
  long searchCount = 0;  // folder searches made, for tests
};

DataPathState dataPaths;

RememberedSearch* remembered(const char* name) {
  auto& s = dataPaths;
  for (int i = 0; i < s.count; ++i)
    if (std::strcmp(s.searches[i].name, name) == 0) return &s.searches[i];
  return nullptr;
}

RememberedSearch& newEntry(const char* name) {
  auto& s = dataPaths;
  int slot = s.count;
  if (s.count < kRememberedSearches) {
    ++s.count;
  } else {
    slot = s.next;
    s.next = (s.next + 1) % kRememberedSearches;
  }
  RememberedSearch& entry = s.searches[slot];
  copyName(entry.name, name);
  return entry;
}

// Searches and, when every folder it looked into has settled, remembers the answer.
const char* searchAndRemember(const char* name, RememberedSearch* entry) {
  auto& s = dataPaths;
  ++s.searchCount;
  FolderStamps stamps;
  const bool found = searchDataPath(name, s.result, &stamps);
  if (!stamps.settled) return found ? s.result.text : nullptr;
  if (!entry) entry = &newEntry(name);
  entry->found = found;
  entry->stamps = stamps;
  copyName(entry->path, s.result.text);
  return found ? entry->path : nullptr;
}

}  // namespace

const char* dataFilePath(const char* name) {
  auto& s = dataPaths;
  if (!staysInDataRoot(name)) return nullptr;
  const std::size_t length = std::strlen(name);
  if (length >= kPathSize) return nullptr;
  std::replace_copy(name, name + length + 1, s.result.text, '\\', '/');
  s.result.length = length;
  if (isA(s.result.text, Want::file)) return s.result.text;
  if (length >= kRememberedNameSize) {
    ++s.searchCount;
    return searchDataPath(name, s.result) ? s.result.text : nullptr;
  }
  RememberedSearch* entry = remembered(name);
  if (entry && unchanged(entry->stamps, entry->path)) return entry->found ? entry->path : nullptr;
  return searchAndRemember(name, entry);
}

long dataPathSearches() { return dataPaths.searchCount; }

std::optional<std::string> resolveDataPath(const char* name) {
  const char* path = dataFilePath(name);
  if (!path) return std::nullopt;
  return std::string(path);
}

void forgetDataPaths() {
  auto& s = dataPaths;
  s.count = s.next = 0;
}

std::string writableDataPath(const char* name) {
  if (!staysInDataRoot(name))
    demoError("Refusing to write \"%s\": file names must stay inside the data folder",
              name ? name : "");
  forgetDataPaths();  // the file about to be written may be one a search found missing
  PathBuilder path;
  bool matching = true;  // below a missing folder nothing can match
  forEachComponent(name, [&](const char* part, std::size_t n, bool isLast) {
    matching = matching && appendMatch(path, part, n, isLast ? Want::file : Want::folder);
    if (!matching && !path.append(part, n))
      demoError("Refusing to write \"%s\": the path is too long", name);
    return true;
  });
  return path.text;
}
