// Kept apart from GoogleTest: the X headers define macros (None, Bool) that clash with it.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/shell/x11_key_events.h"

void sendReturnKey(Fl_Window* window) {
  XEvent event{};
  event.xkey.display = fl_display;
  event.xkey.window = fl_xid(window);
  event.xkey.root = RootWindow(fl_display, fl_screen);
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(fl_display, XK_Return);
  event.xkey.type = KeyPress;
  XSendEvent(fl_display, event.xkey.window, True, KeyPressMask, &event);
  event.xkey.type = KeyRelease;
  XSendEvent(fl_display, event.xkey.window, True, KeyReleaseMask, &event);
  XFlush(fl_display);
}

namespace {

bool hasTitle(Display* display, Window window, const char* title) {
  char* name = nullptr;
  const bool same = XFetchName(display, window, &name) && name && std::strcmp(name, title) == 0;
  if (name) XFree(name);
  return same;
}

Window findMappedWindow(Display* display, const char* title, int width, int height) {
  Window root = 0, parent = 0, found = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
        a.width == width && a.height == height && hasTitle(display, children[i], title))
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// Other tests open and close windows on the same server meanwhile: a window that vanishes
// between the tree query and a look at it is simply skipped, not an error that ends the test.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool sendEscapeToWindow(const char* title, int width, int height, int timeoutMs) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const auto previousHandler = XSetErrorHandler(ignoreXError);
  Window window = 0;
  for (int waited = 0; !window && waited < timeoutMs; waited += 20) {
    window = findMappedWindow(display, title, width, height);
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (window) {
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, XK_Escape);
    event.xkey.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, &event);
    event.xkey.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, &event);
    XSync(display, False);
  }
  XCloseDisplay(display);
  XSetErrorHandler(previousHandler);
  return window != 0;
}
