// The raw 8 x 8 font (see font_raw.h), set from FreeType's monochrome glyphs.

#include "content/font_raw.h"

#include "content/lettering.h"

namespace {

constexpr int kGlyphPixelHeight = 9;  // DejaVu Sans Mono at 9 pixels fills an 8 x 8 cell

}  // namespace

Bytes makeRawFont() {
  Bytes out(kRawFontBytes, 0);
  for (int code = 33; code < 127; ++code) {
    Grey cell = setCharacterCell(static_cast<unsigned char>(code), kGlyphPixelHeight);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        if (!cell.at(x, y)) continue;
        std::size_t at = ((static_cast<std::size_t>(code) * 8 + y) * 8 + x) * 3;
        out[at] = out[at + 1] = out[at + 2] = 255;
      }
  }
  return out;
}
