// Kept apart from GoogleTest: the X headers define macros (None, Bool) that clash with it.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/keysym.h>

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
