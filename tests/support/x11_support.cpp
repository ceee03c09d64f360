// Kept apart from GoogleTest: the X headers define macros (None, Bool) that clash with it.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/display_hold.h"

std::string currentWindowTitle() {
  Display* display = glXGetCurrentDisplay();
  char* title = nullptr;
  if (!display || !XFetchName(display, glXGetCurrentDrawable(), &title) || !title) return {};
  std::string text = title;
  XFree(title);
  return text;
}

// A server turns a new connection away while it resets (which it does whenever its last client
// has left), and GLUT would end the test on the spot. So the test waits until a connection is
// taken (up to about 2 s) and holds it while GLUT connects, so the server cannot reset between.
DisplayHold holdDisplay() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) return DisplayHold(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return DisplayHold(nullptr);
}

DisplayHold::~DisplayHold() {
  if (display) XCloseDisplay(static_cast<Display*>(display));
}
