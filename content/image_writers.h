#pragma once
// The file formats the player's texture reader accepts: baseline JPEG, and uncompressed
// Windows BMP with the 40-byte info header, 24-bit or 8-bit with a palette in which pure
// magenta means transparent.

#include "content/image.h"

Bytes encodeJpeg(const Image& image, int quality);
Bytes encodeBmp24(const Image& image);

// 8-bit BMP: every pixel whose alpha is below 128 becomes the magenta entry; the others are
// mapped to a palette of at most 255 colours built from the picture (a fixed colour cube).
Bytes encodeBmp8(const Image& image, const Grey& alpha);

constexpr Rgb kMagenta{255, 0, 255};
