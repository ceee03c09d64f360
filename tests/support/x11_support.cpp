// Kept apart from GoogleTest: the X headers define macros (None, Bool) that clash with it.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

std::string currentWindowTitle() {
  Display* display = glXGetCurrentDisplay();
  char* title = nullptr;
  if (!display || !XFetchName(display, glXGetCurrentDrawable(), &title) || !title) return {};
  std::string text = title;
  XFree(title);
  return text;
}

// A loaded X server now and then turns a new connection away; GLUT would end the test on the
// spot, so the test first waits until the server takes connections again (up to about 2 s).
bool waitForDisplay() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) {
      XCloseDisplay(display);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}
