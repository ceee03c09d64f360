#pragma once
// The X display the program draws on: found before GLUT or FLTK look at it, since both end the
// process with their own text when there is none.

#include <string>

struct _XDisplay;

// A connection to the default display, or null. A busy server turns a connection away now and
// then while many clients connect at once, so a few tries are made, 20 ms apart.
_XDisplay* openDisplayPatiently();

// True when the default display takes a connection. The connection stays open: a server that
// resets whenever its last client leaves (a bare Xvfb) would otherwise turn away the dialog's,
// the mode list's or GLUT's connection that follows while it resets.
bool displayReachable();
void xDisplayReset();  // closes it; for tests

// The display the program would open, as Xlib names it (":0", "host:1.0"); empty when DISPLAY
// is not set.
std::string displayName();
