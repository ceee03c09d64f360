#pragma once
// The show's timeline: content/show.json with the music's beats filled in as its ticks,
// compiled into test.kvp by `zuntool kvp build`, the project's own compiler.

#include <string>

#include "content/image.h"

// Reads `sourceJson`, writes the completed form to `outFolder`/show.json and compiles it with
// `zuntool` into `outFolder`/test.kvp, whose bytes it returns. Ends zungen on any failure.
Bytes buildProject(const std::string& sourceJson, const std::string& outFolder,
                   const std::string& zuntool);

// zuntool next to the running zungen, where the build puts both.
std::string zuntoolBesideUs();
