// zun.pak from the show's files, through the project's archive writer, in the show's order:
// the music was added last and stays last.

#include <cstdio>
#include <cstdlib>

#include "assets/pak_writer.h"
#include "content/show_files.h"

void writeShowArchive(const ShowFiles& show, const std::string& path) {
  std::vector<PakWriterEntry> entries;
  entries.reserve(show.files.size());
  for (const ShowFile& f : show.files)
    entries.push_back(
        PakWriterEntry{f.name, std::string(f.data.begin(), f.data.end()), std::string()});
  std::string error;
  if (!writePakArchive(path, entries, error)) {
    std::fprintf(stderr, "zungen: %s\n", error.c_str());
    std::exit(1);
  }
}
