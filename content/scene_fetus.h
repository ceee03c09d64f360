#pragma once
// The laboratory of SceneFetus: "data\fetus.ase" and the textures it and the scene read.

#include "content/show_files.h"

void addFetusScene(ShowFiles& show);

// The textures of the laboratory (content/fetus_textures.cpp).
void addFetusTextures(ShowFiles& show);
