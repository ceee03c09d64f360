#pragma once
// The skull landscape of SceneSkull: the scene file "data\skull.ase" and its textures. A huge
// skull half buried in a barren plain at dusk, a rock and six spears before it, lightning
// between the spear tips, the skull's eyes glowing red, crows circling under a stormy sky.

#include "content/show_files.h"

// "data\skull.ase".
void addSkullScene(ShowFiles& show);

// The textures its materials name, the crow, and the sky box faces "data\skullbot",
// "data\skullnorth", "data\skullwest", "data\skullsouth" and "data\skulleast" (it has no top:
// the picture behind it is cleared to the zenith's colour, kSkullZenith).
void addSkullTextures(ShowFiles& show);

// The colour at the top of the sky box's faces, 0 to 1.
constexpr float kSkullZenith[3] = {0.035f, 0.045f, 0.13f};

// Where the skull's features lie on it, shared by its shape and its texture: how deep the
// surface is pressed in (0 none, 1 deepest) at azimuth `turns` from the face (+x) and elevation
// `up` (turns, 0 at the eyes' height).
float skullHollow(float turns, float up);
