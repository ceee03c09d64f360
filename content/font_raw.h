#pragma once
// The stats overlay's raw font: 128 glyphs of 8 x 8 pixels stacked top to bottom, each glyph
// top row first, 3 bytes per pixel, no header. A lit pixel is (255, 255, 255), the rest 0;
// the player treats a first byte of 255 as lit.

#include "content/image.h"

constexpr int kRawFontGlyphs = 128;
constexpr int kRawFontBytes = kRawFontGlyphs * 8 * 8 * 3;  // 24576

// Glyphs 33 to 126 come from a monospaced font; 0 to 32 and 127 stay empty.
Bytes makeRawFont();
