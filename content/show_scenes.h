#pragma once
// The show's 3D scene files, written as ASE text (the player converts each into its twin on
// the first start). Scenes describe their geometry with the ASE writer (content/ase_writer.h).

#include "content/show_files.h"

// "data\demo.ase": a tiled box on a helper, a chrome ball, an omni and a spot light and a
// moving camera; the first scene file of the show, proving the path from text to twin. Then
// every 3D scene's file and textures.
void addSceneFiles(ShowFiles& show);

// The five layer scenes' files (content/scene_layers.cpp): "data\layer_particles",
// "data\layer_wide", "data\layer_rot_cubes", "data\wobbel", "data\layer_rays", and the
// textures of their materials.
void addLayerSceneFiles(ShowFiles& show);
