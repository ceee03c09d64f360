#pragma once
// FLTK ends the process when it cannot open a display itself, so every FLTK window of ours
// opens the display through this first.

// True when FLTK has a display (opened now or before); false when no X display can be opened.
bool openFltkDisplay();
