#pragma once
// The hell of SceneHell: "data\hell.ase", its lava, fire and rock, and the hellish sky box
// "data\helltop" ... "data\helleast".

#include "content/show_files.h"

void addHellScene(ShowFiles& show);
