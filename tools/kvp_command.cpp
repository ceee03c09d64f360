// zuntool kvp: the project file from and to its JSON text form, and a check against the scenes
// the player registers.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "assets/atomic_file.h"
#include "scenes/scene_catalog.h"
#include "tools/commands.h"
#include "tools/kvp_codec.h"
#include "tools/show_check.h"

namespace {

// Runs one of three verbs on a project file. build reads JSON text, compiles it and writes the
// bytes; dump and check share load, which reads and decodes, then print the JSON or the problems
// found. Faults are reported through fail, and the exit status is 1 for them.
const char kUsage[] =
    "usage: zuntool kvp build SHOW.json OUT.kvp   compile the JSON form into a project file\n"
    "       zuntool kvp dump FILE.kvp             print the JSON form of a project file\n"
    "       zuntool kvp check FILE.kvp            list calls the player cannot bind\n";

// Replaces what bytes held. An empty file counts as read and leaves it empty.
bool readBytes(const char* path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int fail(const char* path, const char* text) {
  std::fprintf(stderr, "zuntool kvp: %s: %s\n", path, text);
  return 1;
}

int build(const char* jsonPath, const char* outPath) {
  std::vector<std::uint8_t> text;
  if (!readBytes(jsonPath, text)) return fail(jsonPath, "cannot read the file");
  std::vector<std::uint8_t> bytes;
  try {
    // Compiling ends before the output is opened, so faulty JSON leaves an existing file at
    // outPath as it was.
    bytes = compileProject(std::string(text.begin(), text.end()), outPath);
  } catch (const KvpError& e) {
    return fail(jsonPath, e.what());
  }
  if (!atomicFileWrite(outPath, bytes.data(), bytes.size()))
    return fail(outPath, "cannot write the file");
  return 0;
}

// Reports its own failures, so callers just return 1. project is assigned only once decoding has
// succeeded.
bool load(const char* path, ProjectRecord& project) {
  std::vector<std::uint8_t> bytes;
  if (!readBytes(path, bytes)) {
    fail(path, "cannot read the file");
    return false;
  }
  try {
    project = decodeProject(bytes, path);
  } catch (const KvpError& e) {
    fail(path, e.what());
    return false;
  }
  return true;
}

int dump(const char* path) {
  ProjectRecord project;
  if (!load(path, project)) return 1;
  // fputs stops at a zero byte, but the JSON writer escapes control characters, so the text holds
  // none.
  std::fputs(projectToJson(project).c_str(), stdout);
  return 0;
}

// Binds every call as the player would, against the catalog instead of constructed scenes, and
// finds what the player refuses only once the show runs.
int check(const char* path) {
  ProjectRecord project;
  if (!load(path, project)) return 1;
  const int problems = checkProjectCalls(project, path, sceneCatalog(), stdout);
  if (problems) std::printf("%s: %d problem%s\n", path, problems, problems == 1 ? "" : "s");
  return problems ? 1 : 0;
}

}  // namespace

int runKvpCommand(int argc, char** argv) {
  // argc is tested before argv[0] is read, so a call without arguments falls through to the usage
  // text.
  if (argc == 3 && !std::strcmp(argv[0], "build")) return build(argv[1], argv[2]);
  if (argc == 2 && !std::strcmp(argv[0], "dump")) return dump(argv[1]);
  if (argc == 2 && !std::strcmp(argv[0], "check")) return check(argv[1]);
  std::fputs(kUsage, stderr);
  return 2;
}
