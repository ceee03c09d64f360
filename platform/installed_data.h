#pragma once
// Where an installed copy of the programs keeps its data (PREFIX/share/zun beside PREFIX/bin).

#include <optional>
#include <string>

// The installed data folder of the running program: found from the kernel's record of the
// executable (/proc/self/exe, links resolved), never from argv[0], PATH or the environment, so
// nothing the caller controls can point it elsewhere. Nothing when that record cannot be read or
// the folder does not exist (a program run from its build tree).
std::optional<std::string> installedDataFolder();
