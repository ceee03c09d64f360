// zuntool: tools for makers of shows. Each sub-command lives in its own file (tools/*_command.cpp)
// and is listed once in the table below.

#include <cstdio>
#include <cstring>

#include "tools/commands.h"

namespace {

// Finds the sub-command named by the first word in one table and returns its handler's status. The
// usage text is printed from the same table, so a new entry becomes callable and listed at once.
// Both loops stop at the null name, which must stay last.
struct Command {
  const char* name;
  ToolCommand run;
  const char* summary;
};

const Command kCommands[] = {
    {"pak", runPakCommand, "pak create ARCHIVE DIR | list ARCHIVE | extract ARCHIVE DIR"},
    {"kvp", runKvpCommand, "kvp build|dump|check  the project file (test.kvp) and its JSON form"},
    {"texture", runTextureCommand, "texture info NAME   how the player would load a texture"},
    {"scene", runSceneCommand, "scene info NAME | convert NAME | dump NAME.kv3   3D scene files"},
    {"check", runCheckCommand, "check [FOLDER]   the whole show as the player would read it"},
    {nullptr, nullptr, nullptr},
};

void printUsage(std::FILE* out) {
  std::fprintf(out, "usage: zuntool COMMAND [ARGS...]\n\ncommands:\n");
  for (const Command* c = kCommands; c->name; ++c) std::fprintf(out, "  %s\n", c->summary);
}

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first, so argv[1] is read only if present. Requested help goes to stdout
  // with status 0, a bare call to stderr with 2.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    printUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  // "zuntool scene info demo" reaches its handler with argc 2 and argv[0] "info".
  for (const Command* c = kCommands; c->name; ++c)
    if (!std::strcmp(argv[1], c->name)) return c->run(argc - 2, argv + 2);
  std::fprintf(stderr, "zuntool: unknown command '%s'\n", argv[1]);
  printUsage(stderr);
  return 2;
}
