#pragma once
// Small scene files for SceneFetus, SceneAlien and SceneHell: every object their code looks up,
// one camera looking along +y (the file's axes, where the player's -z is +y), and the textures
// they load while they are constructed. `without` leaves one named object out.

#include <string>

#include "content/ase_writer.h"

AseScene smallFetusScene(const std::string& without = "");
AseScene smallAlienScene(const std::string& without = "");
AseScene smallHellScene(const std::string& without = "");

// Writes data/NAME.ase (removing a twin an earlier load left) and the scene's textures as
// small BMPs: "fetus", "monster" or "hell".
void writeLabScene(const std::string& name, const AseScene& scene);
// All three, as the player's start-up reads them.
void writeLabScenes();
