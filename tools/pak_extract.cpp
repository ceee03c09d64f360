// zuntool pak extract, in three sections: the plan (every check, before anything is written),
// the writer (components opened relative to their parents, never through a link) and the
// staging folder (synced once and renamed into place without replacing anything).

#include "tools/pak_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <utility>

#include "base/data_name.h"
#include "base/text.h"

namespace {

// ---------------------------------------------------------------------------------------------
// [plan]

std::string entryLabel(std::size_t index, const PakDirectoryEntry& entry) {
  return "entry " + std::to_string(index) + " '" + std::string(entry.name) + "'";
}

// Why the name cannot become a path below the folder; empty when it can.
std::string nameProblem(const PakDirectoryEntry& entry, const std::string& folder) {
  const std::vector<std::string> parts = writtenComponents(entry.name);
  std::string problem;
  if (!entry.name[0])
    problem = "the name is empty";
  else if (isNameSeparator(entry.name[0]) || std::count(parts.begin(), parts.end(), ".."))
    problem = "the name would leave " + folder;
  else if (std::count(parts.begin(), parts.end(), ".") ||
           std::count(parts.begin(), parts.end(), ""))
    problem = "the name has an empty or \".\" component";
  if (!problem.empty() && entry.nameCut) problem += " (as cut to 31 characters)";
  return problem;
}

std::string folded(const std::string& part) {
  std::string out = part;
  for (char& c : out) c = static_cast<char>(lowerAsciiLetter(c));
  return out;
}

struct KnownPath {
  std::size_t index;  // the first entry that names it
  bool folder;
  std::string spelling;  // as that entry spells it
};

// Adds the entry's folders and file to `known`; the path below the target, or empty with the
// clash in `error`.
std::string placeEntry(const std::vector<PakDirectoryEntry>& entries, std::size_t index,
                       std::map<std::string, KnownPath>& known, std::string& error) {
  const std::vector<std::string> parts = writtenComponents(entries[index].name);
  std::string key, path;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool folder = i + 1 < parts.size();
    key += (i ? "/" : "") + folded(parts[i]);
    const std::string spelled = path + (i ? "/" : "") + parts[i];
    const auto [at, added] = known.try_emplace(key, KnownPath{index, folder, spelled});
    const KnownPath& earlier = at->second;
    if (!added && (!folder || !earlier.folder)) {  // two folders of one name are one folder
      const std::string other = entryLabel(earlier.index, entries[earlier.index]);
      error = folder            ? "needs a folder where " + other + " is a file"
              : earlier.folder ? "names a file where " + other + " needs a folder"
                               : "names the same file as " + other;
      return "";
    }
    path = earlier.spelling;
  }
  return path;
}

// ---------------------------------------------------------------------------------------------
// [writer]

// The reason an open or a make failed; a symbolic link is named as such.
std::string whyNot(int folderFd, const std::string& name, int error) {
  struct stat facts {};
  if (fstatat(folderFd, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(facts.st_mode))
    return "a symbolic link, which extract never follows";
  return std::strerror(error);
}

// The folders open from the root to the current entry's folder, innermost last.
class OpenFolders {
 public:
  explicit OpenFolders(int root) : root_(root) {}
  ~OpenFolders() { leave(0); }
  OpenFolders(const OpenFolders&) = delete;
  OpenFolders& operator=(const OpenFolders&) = delete;

  int innermost() const { return chain_.empty() ? root_ : chain_.back().second; }

  // Opens (making where needed) the folders of `parts`, all but the last component; false
  // with the failing component's index and the reason.
  bool enter(const std::vector<std::string>& parts, std::size_t& failedAt, std::string& why) {
    std::size_t same = 0;
    while (same < chain_.size() && same + 1 < parts.size() && chain_[same].first == parts[same])
      ++same;
    leave(same);
    for (std::size_t i = same; i + 1 < parts.size(); ++i) {
      const char* name = parts[i].c_str();
      int fd = -1;
      if (mkdirat(innermost(), name, 0777) == 0 || errno == EEXIST)
        fd = openat(innermost(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        failedAt = i;
        why = whyNot(innermost(), parts[i], errno);
        return false;
      }
      chain_.emplace_back(parts[i], fd);
    }
    return true;
  }

 private:
  void leave(std::size_t keep) {
    while (chain_.size() > keep) {
      close(chain_.back().second);
      chain_.pop_back();
    }
  }
  int root_;
  std::vector<std::pair<std::string, int>> chain_;
};

bool writeAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the entry's data into the open file; false with the reason.
bool copyData(int archiveFd, const PakDirectoryEntry& e, int fd, std::vector<char>& buffer,
              std::string& why) {
  off_t at = e.offset;
  for (std::uint32_t left = e.size; left > 0;) {
    const std::size_t want = std::min<std::size_t>(left, buffer.size());
    const ssize_t n = pread(archiveFd, buffer.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? std::string("cannot read the archive: ") + std::strerror(errno)
                  : "the archive ended early";
      return false;
    }
    if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n))) {
      why = std::strerror(errno);
      return false;
    }
    at += n;
    left -= static_cast<std::uint32_t>(n);
  }
  return true;
}

bool writeFile(int archiveFd, const PakDirectoryEntry& e, int folderFd, const std::string& leaf,
               std::vector<char>& buffer, std::string& why) {
  const int fd = openat(folderFd, leaf.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = whyNot(folderFd, leaf, errno);
    return false;
  }
  bool ok = copyData(archiveFd, e, fd, buffer, why);
  if (close(fd) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

// ---------------------------------------------------------------------------------------------
// [staging]

std::string alreadyExists(const std::string& folder) {
  return folder + ": already exists; extract makes the folder itself and writes into no " +
         "existing one, even an empty one (remove it or name a new folder)";
}

mode_t currentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The folder TARGET.extracting-XXXXXX beside the target: private while it is written,
// removed again unless it was renamed into place.
class StagingFolder {
 public:
  ~StagingFolder() {
    if (fd >= 0) close(fd);
    std::error_code ignored;  // remove_all removes links themselves, never what they name
    if (!path_.empty() && !committed_) std::filesystem::remove_all(path_, ignored);
  }

  bool make(const std::string& target, std::string& error) {
    std::string pattern = target + ".extracting-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      error = target + ": cannot make a folder beside it: " + std::strerror(errno);
      return false;
    }
    path_ = pattern;
    fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) error = path_ + ": " + std::strerror(errno);
    return fd >= 0;
  }

  // Gives the folder the usual permissions, syncs everything written once, renames it to the
  // target unless that exists by now, and makes the rename durable.
  bool commit(const std::string& target, const std::string& folder, std::string& error) {
    if (fchmod(fd, 0777 & ~currentUmask()) != 0 || syncfs(fd) != 0) {
      error = folder + ": " + std::strerror(errno);
      return false;
    }
    if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      error = errno == EEXIST ? alreadyExists(folder)
                              : folder + ": cannot rename " + path_ + " into place: " +
                                    std::strerror(errno);
      return false;
    }
    committed_ = true;
    const std::string parent = std::filesystem::path(target).parent_path().string();
    const int parentFd = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (parentFd >= 0) {
      fsync(parentFd);  // the rename itself; the files are already on disk
      close(parentFd);
    }
    return true;
  }

  int fd = -1;

 private:
  std::string path_;
  bool committed_ = false;
};

std::string withoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string describePakEntry(const std::string& archive, std::size_t index,
                             const PakDirectoryEntry& entry) {
  return archive + ": " + entryLabel(index, entry);
}

PakExtractPlan planPakExtraction(const std::string& archive, const std::string& folder,
                                 const std::vector<PakDirectoryEntry>& entries) {
  PakExtractPlan plan;
  for (std::size_t i = 0; i < entries.size() && plan.error.empty(); ++i) {
    std::string problem = nameProblem(entries[i], folder);
    if (problem.empty() && !entries[i].inFile) problem = "its data run past the end of the file";
    if (!problem.empty()) plan.error = describePakEntry(archive, i, entries[i]) + ": " + problem;
  }
  std::map<std::string, KnownPath> known;
  for (std::size_t i = 0; i < entries.size() && plan.error.empty(); ++i) {
    std::string clash;
    plan.paths.push_back(placeEntry(entries, i, known, clash));
    if (!clash.empty()) plan.error = describePakEntry(archive, i, entries[i]) + ": " + clash;
  }
  if (!plan.error.empty()) plan.paths.clear();
  return plan;
}

bool writePakEntries(int archiveFd, const std::vector<PakDirectoryEntry>& entries,
                     const std::vector<std::string>& paths, int folderFd,
                     const std::string& shownAs, std::string& error) {
  // In path order, so that each folder is opened once and the open chain stays short.
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return paths[a] < paths[b]; });
  OpenFolders folders(folderFd);
  std::vector<char> buffer(1 << 16);
  for (std::size_t index : order) {
    const std::vector<std::string> parts = writtenComponents(paths[index].c_str());
    std::size_t failedAt = parts.size() - 1;
    std::string why;
    if (!folders.enter(parts, failedAt, why) ||
        !writeFile(archiveFd, entries[index], folders.innermost(), parts.back(), buffer, why)) {
      std::string shown = shownAs;
      for (std::size_t i = 0; i <= failedAt; ++i) shown += "/" + parts[i];
      error = shown + ": " + why;
      return false;
    }
  }
  return true;
}

std::string extractPakArchive(const std::string& archive, int archiveFd,
                              const std::vector<PakDirectoryEntry>& entries,
                              const std::string& folder) {
  const PakExtractPlan plan = planPakExtraction(archive, folder, entries);
  if (!plan.error.empty()) return plan.error;
  const std::string target = withoutTrailingSeparators(folder);
  if (target.empty()) return "the folder name is empty";
  struct stat facts {};
  if (lstat(target.c_str(), &facts) == 0) return alreadyExists(folder);
  if (errno != ENOENT) return folder + ": " + std::strerror(errno);
  StagingFolder staging;
  std::string error;
  if (!staging.make(target, error) ||
      !writePakEntries(archiveFd, entries, plan.paths, staging.fd, folder, error) ||
      !staging.commit(target, folder, error))
    return error;
  return "";
}
