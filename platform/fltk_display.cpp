/*
 * Hands FLTK an X connection that has already been opened successfully.
 */
#include "platform/fltk_display.h"

#include <FL/Fl.H>
#include <FL/x.H>

bool openFltkDisplay() {
  if (fl_display) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  return true;
}
