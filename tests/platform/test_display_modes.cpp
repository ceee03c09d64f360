/*
 * Checks the list of display modes against a real X server. The first test reads the default
 * screen's size and depth through Xlib, then expects enumerateDisplayModes to offer that screen
 * and to list no mode twice. The second expects an empty list when DISPLAY names a server that
 * cannot be reached.
 */
#include <gtest/gtest.h>
// After GoogleTest: the X headers' None and Bool macros would break its templates.
#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/display_modes.h"

TEST(DisplayModes, OffersTheScreenSizeAtTheDefaultDepth) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "the tests run on an X display";
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  const int depth = DefaultDepth(display, DefaultScreen(display));
  XCloseDisplay(display);

  const std::vector<DisplayMode> modes = enumerateDisplayModes();
  ASSERT_FALSE(modes.empty());
  bool screenMode = false;
  for (const DisplayMode& m : modes) {
    EXPECT_TRUE(m.bitsPerPixel == 8 || m.bitsPerPixel == 15 || m.bitsPerPixel == 16 ||
                m.bitsPerPixel == 32)
        << m.bitsPerPixel;
    // Depth 24 is looked for as 32 bits per pixel; other depths, such as 16, are compared
    // unchanged.
    screenMode = screenMode || (m.width == width && m.height == height &&
                                m.bitsPerPixel == (depth == 24 ? 32 : depth));
  }
  EXPECT_TRUE(screenMode) << width << "x" << height << " at depth " << depth;
  // Starting j at i + 1 compares each pair once and never a mode with itself.
  for (size_t i = 0; i < modes.size(); ++i)
    for (size_t j = i + 1; j < modes.size(); ++j)
      EXPECT_FALSE(modes[i].width == modes[j].width && modes[i].height == modes[j].height &&
                   modes[i].bitsPerPixel == modes[j].bitsPerPixel)
          << "listed twice";
}

TEST(DisplayModes, NoDisplayGivesNoModes) {
  setenv("DISPLAY", ":4711", 1);
  EXPECT_TRUE(enumerateDisplayModes().empty());
}
