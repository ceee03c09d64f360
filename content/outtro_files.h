#pragma once
// The end scroller's files: the scroller font (a column of 32 chrome glyph rows), the scroller
// text with the show's credits and greetings, and the vector-ball shapes as .kvv files.

#include <vector>

#include "content/ase_writer.h"
#include "content/show_files.h"
#include "scenes/vector_ball_file.h"

inline constexpr const char* kScrollerFont = "data\\scrollfont";
inline constexpr const char* kScrollerText = "data\\scroller.txt";
inline constexpr const char* kBallSphere = "data\\balls_sphere.kvv";
inline constexpr const char* kBallKnot = "data\\balls_knot.ase";  // read through the scene loader
inline constexpr const char* kBallLetters = "data\\balls_zun.kvv";

void addOuttroFiles(ShowFiles& show);

// Balls as the omni lights of a scene file, with the camera it must have, as an exporter
// would write them (the file's z up).
AseScene ballScene(const std::vector<VectorBall>& balls);

// The shapes, around the origin in engine coordinates (y up), about 100 units across.
std::vector<VectorBall> ballSphere();   // a globe in rainbow bands
std::vector<VectorBall> ballKnot();     // a trefoil knot, its colour running along the curve
std::vector<VectorBall> ballLetters();  // the letters ZUN, two layers deep
