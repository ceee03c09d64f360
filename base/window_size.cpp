/*
 * Holds one process-wide size in whole pixels and returns it as doubles, so divisions by it keep
 * their fractions.
 */
#include "base/window_size.h"

namespace {

struct WindowSize {
  int width = 0;
  int height = 0;
};

WindowSize windowSize;

}  // namespace

double windowWidth() { return windowSize.width; }
double windowHeight() { return windowSize.height; }
void setWindowSize(int width, int height) { windowSize = {width, height}; }
void windowSizeReset() { windowSize = WindowSize{}; }
