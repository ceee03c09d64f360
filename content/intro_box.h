#pragma once
// The opening scene "data\intro_box": an iron-bound wooden chest on a stone floor, its arched
// lid ("top") hinged at the back, a brass hasp and padlock ("lock") on the front, a ring of 48
// smoke lights around it ("omni02" to "omni49"), the key light "Omni01", the three particle
// shape lights under the floor, the emitter carrier "dummy01" inside the chest, four logo
// planes ("ZunLayer01" to "ZunLayer04") that fly in above it, and a camera that circles in
// over 15 seconds. Its textures (wood, iron, brass, stone, the logo) come with it.

#include "content/ase_writer.h"
#include "content/show_files.h"

AseScene introBoxScene();

// The scene file and its textures.
void addIntroBoxFiles(ShowFiles& show);
