#pragma once
// Key presses sent through the X server, as a keyboard would: to a shown FLTK window of this
// process, or to a top-level window of another (the player under test) found by title and size;
// and to such a window the close request its close button sends.

class Fl_Window;

void sendReturnKey(Fl_Window* window);

enum class TestKey { escape, enter, space, left, right, home, f5 };

// Waits (up to timeoutMs) for a mapped top-level window with this title and size, then sends it
// the key, with Shift held when asked. False when no such window appeared in time.
bool sendKeyToWindow(const char* title, int width, int height, TestKey key, int timeoutMs,
                     bool shift = false);
// The same wait, then the window manager's close request (WM_DELETE_WINDOW).
bool sendCloseToWindow(const char* title, int width, int height, int timeoutMs);
