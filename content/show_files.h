#pragma once
// The generated show in memory: every file with its asset name, the way the player asks for
// it ("data\font.raw", backslash separators), in the order they are packed. Written out as
// the loose tree and as zun.pak.

#include <string>
#include <vector>

#include "content/image.h"

struct ShowFile {
  std::string name;  // asset name, backslashes, at most 31 characters
  Bytes data;
};

struct ShowFiles {
  std::vector<ShowFile> files;
  std::vector<std::string> preload;  // used_textures.log lines, "name flag"

  void add(const std::string& name, Bytes data);
  // A texture that a scene function fetches while drawing: listed for preloading.
  void preloadTexture(const std::string& name, bool repeat);
};

// Writes every file below `folder`, backslashes turned into folders. Ends zungen on failure.
void writeLooseTree(const ShowFiles& show, const std::string& folder);

// Writes zun.pak with every file in the show's order. Ends zungen on failure.
void writeShowArchive(const ShowFiles& show, const std::string& path);

void writeWholeFile(const std::string& path, const Bytes& data);
Bytes readWholeFile(const std::string& path);
