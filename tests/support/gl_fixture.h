#pragma once
// The tests' one GL fixture: the program's window with a plain 2D set-up, and read-back of pixels
// and state. Drawing code is checked in a real context (Mesa under Xvfb), never a mock.

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "tests/support/test_support.h"

// Viewport over the window, identity projection and model-view (model-view current), then
// clearScreen.
void setUp2D(int width, int height, float r = 0, float g = 0, float b = 0, float a = 0);
// Depth writes on, colour cleared to (r, g, b, a) and depth to 1.
void clearScreen(float r = 0, float g = 0, float b = 0, float a = 0);

// A test in a scratch folder with a window of width x height, set up for 2D.
class GlTest : public ScratchDirTest {
 protected:
  explicit GlTest(int windowWidth = 64, int windowHeight = 64)
      : width(windowWidth), height(windowHeight) {}
  void SetUp() override;
  const int width;
  const int height;
};

struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
  int channel(int index) const { return index == 0 ? r : index == 1 ? g : index == 2 ? b : a; }
};

// From the back buffer, in GL window coordinates: x from the left, y from the bottom.
Pixel readPixel(int x, int y);
std::vector<Pixel> readRow(int y, int x, int count);
// The whole window as RGBA bytes, bottom row first, rows without padding.
std::vector<std::uint8_t> readScreen(int width, int height);

GLint integerState(GLenum name);
