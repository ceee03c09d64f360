#pragma once
// The display modes of the first display device: the XRandR modes of the first connected output
// of the default screen, once per colour depth the screen offers a visual for.

#include <vector>

#include "shell/setup_choices.h"

// In enumeration order: depth by depth (8, 15, 16 bits, then the 24-bit depth as 32 bits per
// pixel), each with the output's modes in XRandR's order. A size listed twice (several refresh
// rates) appears once per depth. Empty when no display can be opened.
std::vector<DisplayMode> enumerateDisplayModes();
