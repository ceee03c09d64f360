#pragma once
// The underground lake of SceneWater: the scene file "data\water_alien.ase" and its textures.
// A cave with a ray of blue light falling through a hole in its ceiling onto a dark pool, the
// light of the water wavering on the cave wall behind, and a tall alien wading through.

#include "content/show_files.h"

// "data\water_alien.ase".
void addWaterScene(ShowFiles& show);

// The textures its materials name: the caustic water, the cave rock, the alien's skin (its
// shading baked in), the wavering light on the wall and the ray.
void addWaterTextures(ShowFiles& show);
