#pragma once
// Asset names as the show's data spell them ("data\font.raw") turned into paths under the data
// root, the working directory. Backslashes become slashes; when the exact path is missing, each
// component is matched without regard to the case of A to Z, as data made on case-insensitive
// systems expect. Names never leave the data root: names that staysInDataRoot refuses are never
// resolved, nor written.

#include <optional>
#include <string>

#include "base/data_name.h"

// The path of an existing regular file for the name, or nothing when there is none or the name
// would leave the data root.
std::optional<std::string> resolveDataPath(const char* name);

// The same path without allocating, for the files the show opens while it plays: the text lives
// until the next call; null when there is no such file. The exact spelling is tried first; the
// answer of each case-insensitive search is remembered (for names below kRememberedNameSize
// characters) while the folders it looked into keep their modification times, so a name met
// again costs a few file status calls. Folders changed in the last two seconds are searched
// again every time, since a change within the file system's time step would go unseen.
constexpr int kRememberedNameSize = 256;
const char* dataFilePath(const char* name);
void forgetDataPaths();
long dataPathSearches();  // case-insensitive searches made so far; for tests

// The path to write the named file to: existing folders (and an existing file) are matched as
// resolveDataPath matches them, missing parts keep the given spelling. A name that would leave
// the data root ends the program with a clear error.
std::string writableDataPath(const char* name);
