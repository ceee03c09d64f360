#pragma once
// The data root: the folder the show is read from, the working directory once it is entered.

#include "shell/options.h"

constexpr char kShowArchiveName[] = "zun.pak";

// --data DIR, else the working directory when it holds a show (test.kvp or zun.pak), else the
// installed show (PREFIX/share/zun, when zun runs installed). A --data folder that cannot be
// entered is fatal; without an installed show the working directory stays, and its missing
// project is reported as ever.
void enterDataRoot(const Options& options);
