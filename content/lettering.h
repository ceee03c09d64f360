#pragma once
// Real lettering for logos and word textures: text set with FreeType in a font from Debian's
// fonts-dejavu-core package. FreeType rasterises in fixed point, so the coverage is the same
// on every machine with the same font file.

#include "content/image.h"

enum class Typeface { Bold, Condensed, Serif, Mono };

// The text set in one line at the given pixel height into a width x height field of coverage
// values (255 = fully inside a glyph), centred, or starting `left` pixels from the left edge
// when `left` is 0 or more. Letters that would leave the field are cut. `tracking` adds
// pixels between letters. Ends zungen with a message when the font is missing.
Grey setText(const char* text, Typeface face, int pixelHeight, int tracking, int width, int height,
             int left = -1);

// The largest pixel height at which `text` fits width x height with a margin, at most `maxHeight`.
// The width counts only what lies right of `left` when that is 0 or more.
int fittingHeight(const char* text, Typeface face, int maxHeight, int tracking, int width,
                  int height, int left = -1);

// One character at the given pixel height, centred across a width x height field, its base
// line on row `baseline`, so that the characters of a font line up.
Grey setCharacter(unsigned char code, Typeface face, int pixelHeight, int width, int height,
                  int baseline);

// Path of the font file used for a typeface.
const char* typefacePath(Typeface face);

// One character of the monospaced face in an 8 x 8 cell, for the raw font: its base line on
// row `baseline`, its pixels lit (255) or off.
Grey setCharacterCell(unsigned char code, int pixelHeight, int baseline);
