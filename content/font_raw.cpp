// The raw 8 x 8 font (see font_raw.h), set from FreeType's monochrome glyphs.

#include "content/font_raw.h"

#include "content/lettering.h"

namespace {

// DejaVu Sans Mono Bold at 10 pixels: capitals 7 rows high, one row left for descenders;
// a low threshold keeps the strokes two pixels wide where the outline covers them.
constexpr int kGlyphPixelHeight = 10;
constexpr int kGlyphBaseline = 6;
constexpr int kGlyphThreshold = 96;

}  // namespace

Bytes makeRawFont() {
  Bytes out(kRawFontBytes, 0);
  for (int code = 33; code < 127; ++code) {
    Grey cell = setCharacterCell(static_cast<unsigned char>(code), kGlyphPixelHeight,
                                 kGlyphBaseline, kGlyphThreshold);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        if (!cell.at(x, y)) continue;
        std::size_t at = ((static_cast<std::size_t>(code) * 8 + y) * 8 + x) * 3;
        out[at] = out[at + 1] = out[at + 2] = 255;
      }
  }
  return out;
}
