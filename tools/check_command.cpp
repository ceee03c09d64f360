// zuntool check [FOLDER]: a whole show as the player reads it (loose files and zun.pak in the
// folder): the project binds, and the scene files hold what the scenes need.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "base/report.h"
#include "scenes/scene_catalog.h"
#include "tools/commands.h"
#include "tools/kvp_codec.h"
#include "tools/show_check.h"

namespace {

// Checks a show from inside its own folder: the process changes directory first, then opens the
// archive, reads and decodes the project, and runs two checks on the one record. Their summed
// count decides the exit status, 0 for no problems and 1 otherwise.
const char kUsage[] =
    "usage: zuntool check [FOLDER]   what the player would find wrong with the show in FOLDER\n"
    "                                (the working directory when none is given)\n";

int check(const std::string& folder) {
  // Used in messages only; after chdir the file is read by its bare name.
  const std::string project = folder == "." ? kProjectFileName : folder + "/" + kProjectFileName;
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "zuntool check: %s: cannot change into the folder\n", folder.c_str());
    return 1;
  }
  setBatchMode(true);
  pakInit("zun.pak");
  std::vector<std::uint8_t> bytes;
  if (!pakReadWholeFile(kProjectFileName, bytes)) {
    std::fprintf(stderr, "zuntool check: %s: not found, as a loose file or in zun.pak\n",
                 project.c_str());
    return 1;
  }
  ProjectRecord record;
  try {
    record = decodeProject(bytes, project.c_str());
  } catch (const KvpError& e) {
    std::fprintf(stderr, "zuntool check: %s: %s\n", project.c_str(), e.what());
    return 1;
  }
  const SceneTable* const* catalog = sceneCatalog();
  // The sum runs both checks whatever either one finds, so a single run reports both kinds of
  // problem.
  const int problems = checkProjectCalls(record, project.c_str(), catalog, stdout) +
                       checkSceneData(record, project.c_str(), catalog, stdout);
  pakExit();
  if (problems)
    std::printf("%s: %d problem%s\n", project.c_str(), problems, problems == 1 ? "" : "s");
  return problems ? 1 : 0;
}

}  // namespace

int runCheckCommand(int argc, char** argv) {
  // A leading dash is taken for an option, and there are none, so it gets the usage text.
  if (argc > 1 || (argc == 1 && argv[0][0] == '-')) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return check(argc == 1 ? argv[0] : ".");
}
