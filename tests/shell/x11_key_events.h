#pragma once
// Key presses sent to a shown FLTK window through the X server, as a keyboard would.

class Fl_Window;

void sendReturnKey(Fl_Window* window);

// Waits (up to timeoutMs) for a mapped top-level window with this title and size, then sends it
// the Escape key. False when no such window appeared in time.
bool sendEscapeToWindow(const char* title, int width, int height, int timeoutMs);
