// zuntool pak: builds, lists and unpacks the show's archive (zun.pak).
//   pak create ARCHIVE DIR    every file below DIR, named by its path relative to DIR
//   pak list ARCHIVE          name, data offset and size of every entry
//   pak extract ARCHIVE DIR   every entry written below DIR, a new folder (pak_extract.cpp)

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pak_directory.h"
#include "assets/pak_writer.h"
#include "tools/commands.h"
#include "tools/pak_extract.h"

namespace fs = std::filesystem;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: zuntool pak create ARCHIVE DIR\n"
               "       zuntool pak list ARCHIVE\n"
               "       zuntool pak extract ARCHIVE DIR\n");
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "zuntool pak: %s\n", message.c_str());
  return 1;
}

// ---------------------------------------------------------------------------------------------
// create

bool isAudio(const std::string& name) {
  std::string ext = fs::path(name).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".wav" || ext == ".flac" || ext == ".ogg" || ext == ".mp3";
}

// Names in byte order, except that music goes last: the audio layer plays an entry from its
// offset to the end of the archive file.
void sortEntries(std::vector<PakWriterEntry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const PakWriterEntry& a, const PakWriterEntry& b) {
    bool audioA = isAudio(a.name), audioB = isAudio(b.name);
    return audioA != audioB ? audioB : a.name < b.name;
  });
}

bool collectEntries(const fs::path& root, const fs::path& archive,
                    std::vector<PakWriterEntry>& entries, std::string& error) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryError;  // a file that vanished meanwhile is simply not packed
    if (!it->is_regular_file(entryError)) continue;
    if (fs::equivalent(it->path(), archive, entryError)) continue;  // never the archive itself
    std::string name;
    for (const fs::path& part : it->path().lexically_relative(root))
      name += (name.empty() ? "" : "\\") + part.string();
    entries.push_back({name, "", it->path().string()});
  }
  if (ec) error = root.string() + ": " + ec.message();
  return !ec;
}

int create(const std::string& archive, const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return fail(folder + ": not a folder");
  std::vector<PakWriterEntry> entries;
  std::string error;
  if (!collectEntries(folder, archive, entries, error)) return fail(error);
  sortEntries(entries);
  const auto audio = std::count_if(entries.begin(), entries.end(),
                                   [](const PakWriterEntry& e) { return isAudio(e.name); });
  if (audio > 1)
    std::fprintf(stderr, "zuntool pak: note: %ld music files; only the last, %s, plays cleanly\n",
                 static_cast<long>(audio), entries.back().name.c_str());
  if (!writePakArchive(archive, entries, error)) return fail(error);
  std::printf("%s: %zu entries\n", archive.c_str(), entries.size());
  return 0;
}

// ---------------------------------------------------------------------------------------------
// reading an archive: every size is checked against the file, which may be damaged

// The directory as the player reads it; false with the message when it cannot be read.
bool readDirectory(const std::string& path, std::FILE* file,
                   std::vector<PakDirectoryEntry>& entries, std::string& error) {
  PakDirectory directory = readPakDirectory(file);
  switch (directory.status) {
    case PakDirectoryStatus::ok:
      entries = std::move(directory.entries);
      return true;
    case PakDirectoryStatus::tooShort:
      error = path + ": too short for an archive";
      return false;
    case PakDirectoryStatus::pastEnd:
      error = path + ": the directory of " + std::to_string(directory.count) +
              " entries runs past the end of the file";
      return false;
    case PakDirectoryStatus::readError:
      break;
  }
  error = path + ": read error";
  return false;
}

int list(const std::string& archive) {
  std::FILE* file = std::fopen(archive.c_str(), "rb");
  if (!file) return fail(archive + ": " + std::strerror(errno));
  std::vector<PakDirectoryEntry> entries;
  std::string error;
  bool ok = readDirectory(archive, file, entries, error);
  std::fclose(file);
  if (!ok) return fail(error);
  for (const PakDirectoryEntry& e : entries)
    std::printf("%-31s %10u %10u\n", e.name, e.offset, e.size);
  std::fflush(stdout);  // the listing first, then what is wrong with it
  int status = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].inFile)
      status = fail(describePakEntry(archive, i, entries[i]) +
                    ": its data run past the end of the file");
  return status;
}

// ---------------------------------------------------------------------------------------------
// extract (tools/pak_extract.cpp)

int extract(const std::string& archive, const std::string& folder) {
  std::FILE* file = std::fopen(archive.c_str(), "rb");
  if (!file) return fail(archive + ": " + std::strerror(errno));
  std::vector<PakDirectoryEntry> entries;
  std::string error;
  if (readDirectory(archive, file, entries, error))
    error = extractPakArchive(archive, fileno(file), entries, folder);
  std::fclose(file);
  if (!error.empty()) return fail(error);
  std::printf("%s: %zu files\n", folder.c_str(), entries.size());
  return 0;
}

}  // namespace

int runPakCommand(int argc, char** argv) {
  if (argc < 1) return usage();
  const std::string verb = argv[0];
  if (verb == "create" && argc == 3) return create(argv[1], argv[2]);
  if (verb == "list" && argc == 2) return list(argv[1]);
  if (verb == "extract" && argc == 3) return extract(argv[1], argv[2]);
  return usage();
}
