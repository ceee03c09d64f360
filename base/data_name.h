#pragma once
// The rule for names that come from data files (project, scenes, archives) and must stay inside
// the data root: the player reads and writes them below its working directory. `zuntool pak
// extract` is stricter (it refuses empty and "." components too, tools/pak_extract.h), as it
// writes what others made. Backslashes and slashes both separate components.

#include <string>
#include <vector>

bool isNameSeparator(char c);

// Every component as written, empty and "." ones included.
std::vector<std::string> writtenComponents(const char* name);

// The components that name something: empty and "." components are dropped, so "data\\\\x"
// and "data\\.\\x" name "data", "x" as data made by hand expects.
std::vector<std::string> dataNameComponents(const char* name);

// False for null and empty names, absolute names (a separator first), names with a ".."
// component, and names whose last component is empty or "." (they name a folder, not a file).
bool staysInDataRoot(const char* name);
