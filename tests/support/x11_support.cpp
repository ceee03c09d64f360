// Kept apart from GoogleTest: the X headers define macros (None, Bool) that clash with it.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

std::string currentWindowTitle() {
  Display* display = glXGetCurrentDisplay();
  char* title = nullptr;
  if (!display || !XFetchName(display, glXGetCurrentDrawable(), &title) || !title) return {};
  std::string text = title;
  XFree(title);
  return text;
}
