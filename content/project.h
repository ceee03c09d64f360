#pragma once
// The show's timeline: content/show.json with the music's beats filled in as its ticks,
// compiled into test.kvp by the project's own compiler (the one of `zuntool kvp build`).

#include <string>

#include "content/image.h"

// Reads `sourceJson`, writes the completed form to `outFolder`/show.json and returns it compiled
// into the bytes of test.kvp. Ends zungen on any failure.
Bytes buildProject(const std::string& sourceJson, const std::string& outFolder);
