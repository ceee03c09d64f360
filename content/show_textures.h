#pragma once
// The show's textures, by family. Each adds its files (and their masks) to the show and lists
// the ones that scene functions fetch while drawing for preloading.

#include "content/show_files.h"

// "data\Light1" to "data\Light7" (glows in the seven colours of the flares' colour index) and
// "data\flare_normal" with its mask.
void addGlowTextures(ShowFiles& show);

// The title logo "data\zun01" to "data\zun08", the seven word-texture pairs and the logo's
// backdrop "data\zun_substract" with its mask.
void addLogoTextures(ShowFiles& show);

// The clean title logo, 256 x 128, light letters with their glow on black.
Image zunLogo();

// Backdrops, tiles, the noise overlay, the film for drawMovie and the 8-bit sprites.
void addPictureTextures(ShowFiles& show);

// Flares and maps that the 3D scenes fetch by name (smoke, fire, shine, particle, vector ball,
// spark, copper bar, reflection maps, the ray cone).
void addSceneFlares(ShowFiles& show);

// A picture as the texture files of one name: "name.jpg" and, with a mask, "name_mask.jpg".
void addJpegTexture(ShowFiles& show, const std::string& name, const Image& picture,
                    int quality = 88);
void addJpegTexture(ShowFiles& show, const std::string& name, const Image& picture,
                    const Grey& mask);

// Picture numbers of the film "data\film<n>.jpg".
constexpr int kFilmFirst = 1;
constexpr int kFilmLast = 16;
