// The show's file collection and the loose tree (see show_files.h).

#include "content/show_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "assets/atomic_file.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "zungen: %s %s\n", what, path.c_str());
  std::exit(1);
}

// Backslashes in the folder are turned too. "out" and "data\font.raw" give "out/data/font.raw".
std::string loosePath(const std::string& folder, const std::string& name) {
  std::string path = folder + "/" + name;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

void ShowFiles::add(const std::string& name, Bytes data) {
  if (name.size() > 31) fail("asset name longer than 31 characters:", name);
  // Names are compared exactly, so two spellings that differ only in case count as two files.
  for (const ShowFile& f : files)
    if (f.name == name) fail("asset generated twice:", name);
  files.push_back(ShowFile{name, std::move(data)});
}

// The flag ends the line: "data\ray" with repeat is listed as "data\ray 1".
void ShowFiles::preloadTexture(const std::string& name, bool repeat) {
  preload.push_back(name + (repeat ? " 1" : " 0"));
}

void writeWholeFile(const std::string& path, const Bytes& data) {
  if (!atomicFileWrite(path, data.data(), data.size())) fail("cannot write", path);
}

Bytes readWholeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) fail("cannot read", path);
  Bytes data;
  std::uint8_t chunk[65536];
  // Appends just the n bytes that fread delivered, as the last chunk is seldom full; an empty file
  // gives empty Bytes.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
    data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  return data;
}

void writeLooseTree(const ShowFiles& show, const std::string& folder) {
  for (const ShowFile& f : show.files) {
    std::string path = loosePath(folder, f.name);
    std::error_code error;
    // The error_code form reports instead of throwing, so a failure ends through fail() with the
    // path; folders that exist already are no error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) fail("cannot make the folder for", path);
    writeWholeFile(path, f.data);
  }
}
