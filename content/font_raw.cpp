// The raw 8 x 8 font (see font_raw.h), set from FreeType's monochrome glyphs.

#include "content/font_raw.h"

#include "content/lettering.h"

namespace {

// DejaVu Sans Mono at 10 pixels, hinted to whole pixels: capitals 7 rows high on rows 0 to 6,
// row 7 left for descenders.
constexpr int kGlyphPixelHeight = 10;
constexpr int kGlyphBaseline = 7;

}  // namespace

Bytes makeRawFont() {
  Bytes out(kRawFontBytes, 0);
  for (int code = 33; code < 127; ++code) {
    Grey cell = setCharacterCell(static_cast<unsigned char>(code), kGlyphPixelHeight, kGlyphBaseline);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        if (!cell.at(x, y)) continue;
        std::size_t at = ((static_cast<std::size_t>(code) * 8 + y) * 8 + x) * 3;
        out[at] = out[at + 1] = out[at + 2] = 255;
      }
  }
  return out;
}
