#pragma once
// The monster of SceneAlien: "data\monster.ase", its skin and rock, and the alien sky box
// "data\monstertop" ... "data\monstereas".

#include "content/show_files.h"

void addAlienScene(ShowFiles& show);
