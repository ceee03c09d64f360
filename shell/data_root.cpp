/*
 * Chooses the folder the show is read from and makes it the working directory, so that relative
 * paths start there.
 */
#include "shell/data_root.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "assets/data_path.h"
#include "base/report.h"
#include "platform/installed_data.h"
#include "timeline/project_file.h"

namespace {

bool holdsShow() { return resolveDataPath(kProjectFileName) || resolveDataPath(kShowArchiveName); }

void enter(const std::string& folder) {
  if (chdir(folder.c_str()) != 0)
    demoError("Cannot enter data folder %s: %s", folder.c_str(), std::strerror(errno));
}

}  // namespace

void enterDataRoot(const Options& options) {
  // A folder named by the user is entered without looking for a show in it, and nothing else is
  // tried.
  if (!options.dataDir.empty()) return enter(options.dataDir);
  if (holdsShow()) return;
  const std::optional<std::string> installed = installedDataFolder();
  if (!installed) return;
  enter(*installed);
}
