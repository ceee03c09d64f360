#pragma once
// The drawing surface's size in pixels: set by the shell when the window opens and at every
// reshape, read by code that turns fractions of the screen into pixels.

double windowWidth();
double windowHeight();
void setWindowSize(int width, int height);

// Back to 0 x 0; for tests.
void windowSizeReset();
