// Kept apart from GoogleTest: the X headers define macros (None, Bool) that clash with it.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/shell/x11_key_events.h"

namespace {

// A press and a release of the key, as a keyboard sends them to the window.
void sendKey(Display* display, Window window, KeySym key, bool shift = false) {
  XEvent event{};
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.same_screen = True;
  event.xkey.state = shift ? ShiftMask : 0;
  event.xkey.keycode = XKeysymToKeycode(display, key);
  event.xkey.type = KeyPress;
  XSendEvent(display, window, True, KeyPressMask, &event);
  event.xkey.type = KeyRelease;
  XSendEvent(display, window, True, KeyReleaseMask, &event);
  XSync(display, False);
}

}  // namespace

void sendReturnKey(Fl_Window* window) { sendKey(fl_display, fl_xid(window), XK_Return); }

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

KeySym keySym(TestKey key) {
  switch (key) {
    case TestKey::escape: return XK_Escape;
    case TestKey::enter: return XK_Return;
    case TestKey::space: return XK_space;
    case TestKey::left: return XK_Left;
    case TestKey::right: return XK_Right;
    case TestKey::home: return XK_Home;
    case TestKey::f5: return XK_F5;
  }
  return XK_Escape;
}

// Waits (up to timeoutMs) for the window, then sends it what `send` sends.
template <class Send>
bool sendToWindow(const char* title, int width, int height, int timeoutMs, Send send) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const auto previousHandler = XSetErrorHandler(ignoreXError);
  Window window = 0;
  for (int waited = 0; !window && waited < timeoutMs; waited += 20) {
    window = findMappedWindow(display, title, width, height);
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (window) send(display, window);
  XCloseDisplay(display);
  XSetErrorHandler(previousHandler);
  return window != 0;
}

// What a window manager sends when the window's close button is pressed.
void sendClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

}  // namespace

bool sendKeyToWindow(const char* title, int width, int height, TestKey key, int timeoutMs,
                     bool shift) {
  return sendToWindow(title, width, height, timeoutMs, [&](Display* display, Window window) {
    sendKey(display, window, keySym(key), shift);
  });
}

bool sendCloseToWindow(const char* title, int width, int height, int timeoutMs) {
  return sendToWindow(title, width, height, timeoutMs, sendClose);
}
