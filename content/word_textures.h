#pragma once
// The words set into SceneHelper's seven word-texture pairs. The names are SceneHelper's own
// table (scenes/scene_helper_textures.h); this list gives each pair its word, in that order.

#include "scenes/scene_helper_textures.h"

constexpr const char* kWordTexts[kSceneHelperWordPairs] = {
    "PRESENTS", "REAL TIME", "MUSIC", "CODE", "DESIGN", "GREETINGS", "THE END",
};
