#pragma once
// Every texture SceneHelper loads itself, by name: the show's generator writes pictures with
// exactly these names, and the scene loads them in this order.

// The eight variants of the title logo, loaded one after the other so that their handles are
// consecutive: the logo flickers by adding 0 to 7 to the handle of the first.
constexpr int kSceneHelperLogoVariants = 8;
inline constexpr const char* kSceneHelperLogoTextures[kSceneHelperLogoVariants] = {
    "data\\zun01", "data\\zun02", "data\\zun03", "data\\zun04",
    "data\\zun05", "data\\zun06", "data\\zun07", "data\\zun08",
};

// The words shown beside the logo, each with a second variant loaded right after it
// (consecutive handles: the word flickers by adding 0 or 1).
constexpr int kSceneHelperWordPairs = 7;
inline constexpr const char* kSceneHelperWordTextures[kSceneHelperWordPairs][2] = {
    {"data\\presents01", "data\\presents02"}, {"data\\realtime01", "data\\realtime02"},
    {"data\\music01", "data\\music02"},       {"data\\code01", "data\\code02"},
    {"data\\design01", "data\\design02"},     {"data\\greets01", "data\\greets02"},
    {"data\\theend01", "data\\theend02"},
};

// The logo's wobbling backdrop, fetched the first time the logo is drawn.
inline constexpr const char* kSceneHelperBackdropTexture = "data\\zun_substract";
