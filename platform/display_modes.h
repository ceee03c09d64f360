#pragma once
// The display modes of the first display device: the XRandR modes of the first connected output
// of the default screen, once per colour depth the screen offers a visual for.

#include <vector>

// A mode as the dialog lists it; 640x480:32 is the default the dialog starts from.
struct DisplayMode {
  int width = 640;
  int height = 480;
  int bitsPerPixel = 32;
};

// In enumeration order: depth by depth (8, 15, 16 bits, then the 24-bit depth as 32 bits per
// pixel), each with the output's modes in XRandR's order. A size listed twice (several refresh
// rates) appears once per depth. Empty when no display can be opened.
std::vector<DisplayMode> enumerateDisplayModes();
