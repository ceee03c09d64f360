/*
 * Resolves the build's relative data path against the folder of the running executable.
 */
#include "platform/installed_data.h"

#include <filesystem>
#include <system_error>

#ifndef ZUN_DATA_FROM_BIN
#error "ZUN_DATA_FROM_BIN: the data folder relative to the programs' folder, set by the build"
#endif

std::optional<std::string> installedDataFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.is_absolute()) return std::nullopt;
  // With `../share/zun`, a program in /usr/bin gives /usr/share/zun. Missing paths resolve too,
  // hence the directory test below.
  const std::filesystem::path folder =
      std::filesystem::weakly_canonical(program.parent_path() / ZUN_DATA_FROM_BIN, error);
  if (error || !std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder.string();
}
