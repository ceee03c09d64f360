// FreeType lettering (see lettering.h). One library instance and one face per typeface for the
// whole run; zungen is a short program and frees them at exit.

#include "content/lettering.h"

#include <cstdio>
#include <cstdlib>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Draws text and single characters as 8-bit coverage fields. The drawing functions get a face from
// faceFor, which opens it on first use, then set its size and load one glyph at a time. setText
// measures the whole line first to place it, and fittingHeight repeats that measurement at
// shrinking sizes. Size and glyph slot belong to the shared face, so each caller must set the size
// before loading and use a glyph before the next load replaces it.
struct LetteringState {
  FT_Library library = nullptr;
  FT_Face faces[4] = {};
};

LetteringState lettering;

[[noreturn]] void fail(const char* what, const char* path) {
  std::fprintf(stderr, "zungen: %s %s (package fonts-dejavu-core)\n", what, path);
  std::exit(1);
}

FT_Face faceFor(Typeface face) {
  auto& s = lettering;
  if (!s.library && FT_Init_FreeType(&s.library))
    fail("cannot start FreeType for", typefacePath(face));
  // A reference into the cache, so FT_New_Face stores the face where later calls find it; fail
  // never returns, so the result is an open face.
  FT_Face& f = s.faces[static_cast<int>(face)];
  if (!f && FT_New_Face(s.library, typefacePath(face), 0, &f))
    fail("cannot read the font", typefacePath(face));
  return f;
}

void setSize(FT_Face f, int pixelHeight) {
  // A width of 0 tells FreeType to use the height for both.
  FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelHeight));
}

// Width in pixels of the text's advances, and the ink's extent above and below the base line.
struct TextExtent {
  int advance = 0;
  int ascent = 0;
  int descent = 0;
};

TextExtent measure(FT_Face f, const char* text, int tracking) {
  TextExtent e;
  for (const char* c = text; *c; ++c) {
    if (FT_Load_Char(f, static_cast<unsigned char>(*c), FT_LOAD_RENDER)) continue;
    FT_GlyphSlot g = f->glyph;
    // Advances are in 1/64 pixel, hence the shift. Tracking goes only between letters: three
    // letters with tracking 2 gain 4 pixels.
    e.advance += static_cast<int>(g->advance.x >> 6) + (c[1] ? tracking : 0);
    if (g->bitmap_top > e.ascent) e.ascent = g->bitmap_top;
    // A glyph of 20 rows whose top is 15 above the base line reaches 5 below it; a raised mark
    // gives a negative value and leaves descent alone.
    int below = static_cast<int>(g->bitmap.rows) - g->bitmap_top;
    if (below > e.descent) e.descent = below;
  }
  return e;
}

void blitGlyph(Grey& out, FT_GlyphSlot g, int penX, int baseline) {
  const FT_Bitmap& b = g->bitmap;
  for (unsigned row = 0; row < b.rows; ++row)
    for (unsigned col = 0; col < b.width; ++col) {
      int x = penX + g->bitmap_left + static_cast<int>(col);
      int y = baseline - g->bitmap_top + static_cast<int>(row);
      if (x < 0 || y < 0 || x >= out.width || y >= out.height) continue;
      std::uint8_t v = b.buffer[row * static_cast<unsigned>(b.pitch) + col];
      // Keeps the stronger coverage where glyph boxes overlap, so a letter's faint edge cannot
      // erase its neighbour.
      if (v > out.at(x, y)) out.at(x, y) = v;
    }
}

}  // namespace

const char* typefacePath(Typeface face) {
  // Indexed by the enum's value, so the order must follow Typeface, and the count must match the
  // faces array.
  static const char* paths[4] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
  };
  return paths[static_cast<int>(face)];
}

Grey setText(const char* text, Typeface face, int pixelHeight, int tracking, int width, int height,
             int left) {
  FT_Face f = faceFor(face);
  setSize(f, pixelHeight);
  TextExtent e = measure(f, text, tracking);
  Grey out(width, height);
  int penX = left >= 0 ? left : (width - e.advance) / 2;
  // Centres the ink, not the font's line height: height 128, ascent 60 and descent 10 put the base
  // line at 89 and the ink on rows 29 to 98.
  int baseline = (height - (e.ascent + e.descent)) / 2 + e.ascent;
  for (const char* c = text; *c; ++c) {
    if (FT_Load_Char(f, static_cast<unsigned char>(*c), FT_LOAD_RENDER)) continue;
    blitGlyph(out, f->glyph, penX, baseline);
    penX += static_cast<int>(f->glyph->advance.x >> 6) + tracking;
  }
  return out;
}

int fittingHeight(const char* text, Typeface face, int maxHeight, int tracking, int width,
                  int height, int left) {
  FT_Face f = faceFor(face);
  // For width 512 and left 102 the room is 512 - 102 - 25 = 385.
  int room = left >= 0 ? width - left - width / 20 : width * 9 / 10;
  for (int h = maxHeight; h > 4; --h) {
    setSize(f, h);
    TextExtent e = measure(f, text, tracking);
    if (e.advance <= room && e.ascent + e.descent <= height * 8 / 10) return h;
  }
  // The floor is returned unmeasured, so very long text may still be cut.
  return 4;
}

Grey setCharacter(unsigned char code, Typeface face, int pixelHeight, int width, int height,
                  int baseline) {
  FT_Face f = faceFor(face);
  setSize(f, pixelHeight);
  Grey out(width, height);
  if (FT_Load_Char(f, code, FT_LOAD_RENDER)) return out;
  FT_GlyphSlot g = f->glyph;
  const int ink = static_cast<int>(g->bitmap.width);
  // blitGlyph adds bitmap_left back, so subtracting it here centres the ink itself.
  blitGlyph(out, g, (width - ink) / 2 - g->bitmap_left, baseline);
  return out;
}

Grey setCharacterCell(unsigned char code, int pixelHeight, int baseline) {
  FT_Face f = faceFor(Typeface::Mono);
  setSize(f, pixelHeight);
  Grey cell(8, 8);
  // The hinter's own one-bit rendering: strokes land on whole pixels, crisp at this size.
  if (FT_Load_Char(f, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return cell;
  FT_GlyphSlot g = f->glyph;
  const FT_Bitmap& b = g->bitmap;
  int left = (8 - static_cast<int>(b.width)) / 2;
  for (unsigned row = 0; row < b.rows; ++row)
    for (unsigned col = 0; col < b.width; ++col) {
      int x = left + static_cast<int>(col);
      int y = baseline - g->bitmap_top + static_cast<int>(row);
      if (x < 0 || y < 0 || x >= 8 || y >= 8) continue;
      // Mono bitmaps pack eight pixels to a byte, leftmost in the high bit: column 10 is mask 0x20
      // of byte 1.
      const unsigned char bits = b.buffer[row * static_cast<unsigned>(b.pitch) + col / 8];
      if (!(bits & (0x80u >> (col % 8)))) continue;
      cell.at(x, y) = 255;
      // Marks one or two pixels wide (. : , ; ' ! |) are doubled to the right, or the texture's
      // filtering would all but wash them out.
      if (b.width <= 2 && x + 1 < 8) cell.at(x + 1, y) = 255;
    }
  return cell;
}
