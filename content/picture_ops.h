#pragma once
// Operations on whole pictures that the logos, words and sprites share: blurs for glows,
// outlines, and the glitch variants that flicker in the title logo.

#include <cstdint>

#include "content/image.h"

// Box blur of the given radius, run `passes` times (three passes look Gaussian).
Grey blur(const Grey& in, int radius, int passes);

// Coverage minus its own erosion: a rim `width` pixels wide.
Grey outline(const Grey& in, int width);

// Lettering lit like a demo logo: a vertical colour ramp inside the letters, a coloured glow
// around them, a thin bright rim, on black.
struct LetterStyle {
  Colour top, bottom;  // fill, top to bottom of the picture
  Colour glow;         // halo colour
  float glowStrength;
  Colour rim;
};
Image lightLettering(const Grey& coverage, const LetterStyle& style);

// Glitches (row shifts, colour channel splits, scan lines, noise bites); `seed` picks the look.
Image shiftRows(const Image& in, int bands, int maxShift, std::uint32_t seed);
Image splitChannels(const Image& in, int offset);
Image scanLines(const Image& in, float dark);
Grey biteNoise(const Grey& in, float threshold, float cells, std::uint32_t seed);

Image addImages(const Image& a, const Image& b);
Image scaleImage(const Image& in, float k);
