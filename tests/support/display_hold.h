#pragma once
// A connection to the X display, held while it lives. Kept free of X's headers, whose macros
// (None, Bool) clash with GoogleTest.

struct DisplayHold {
  explicit DisplayHold(void* xDisplay) : display(xDisplay) {}
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;
  ~DisplayHold();
  void* display;  // the Xlib Display; null when none was taken
};

// Waits until the server takes a connection (about 2 s at most) and holds it.
DisplayHold holdDisplay();
