#pragma once
// SceneOuttro: the classic effects of the show's end, all driven by the timeline: a sine
// scroller that runs a text file across the screen in a bitmap font, copper bars swinging up
// and down, vector balls (the scene's own lights drawn as shaded ball sprites, seen by a camera
// circling the y axis) and a flight through a star field. It loads no 3D file at construction;
// the balls come from a file that a part names (.ase through the scene loader, or .kvv).
//
// The scroll position, spin angle and star offsets accumulate over the whole show.

#include <cstddef>
#include <vector>

#include "scene/scene.h"
#include "scenes/scene_catalog.h"

constexpr int kOuttroStars = 1000;
constexpr int kScrollerCells = 21;      // character cells across the scroller
constexpr float kScrollStart = -20.0f;  // the text enters from the right

struct SceneOuttro : Scene {
  char fontName[kSceneNameSize] = {};   // texture of the scroller font; empty before preloadFont
  char textName[kSceneNameSize] = {};   // file of the scroller text; empty before preloadText
  std::vector<char> text;               // the whole file and a NUL; empty before preloadText
  float scrollPosition = kScrollStart;  // characters scrolled so far
  char vectorBallFile[kSceneNameSize] = {};  // the file the balls were loaded from last
  float spinAngle = 0.0f;                    // radians, of the vector-ball camera
  float stars[kOuttroStars][3] = {};         // x, y, z, each 0 to 499
  float starOffset[3] = {};                  // accumulated star-field motion

  // Registers the functions, shows the splash step, loads "data\copperbar" (repeating) and
  // fills the star table from the program's generator.
  SceneOuttro();

  // Characters of the text without its NUL.
  std::size_t textLength() const { return text.empty() ? 0 : text.size() - 1; }
};

extern const SceneTable kSceneOuttroTable;

// The lower texture edge v of a character's glyph in the font, a column of 32 glyph rows from
// '-' (row 0, at the bottom) up to the blank (row 31): 'A' to 'Z' are rows 30 to 5, lower case
// uses the capitals, '.', ',', '!', '?' rows 4 to 1; every other character shows the blank.
// The glyph spans v to v + 1/32.
float scrollerGlyphEdge(unsigned char code);
