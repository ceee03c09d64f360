#include "platform/message_box.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

namespace {

// FLTK ends the process when it cannot open a display, so the display is opened here
// first and handed over; without one the box is simply not shown.
bool openDisplay() {
  if (fl_display) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  return true;
}

}  // namespace

bool showMessageBox(MessageBoxKind kind, const char* text) {
  if (!openDisplay()) return false;
  fl_message_title(kind == MessageBoxKind::error ? "Error" : "Warning");
  if (kind == MessageBoxKind::error) {
    fl_message_icon()->label("");
    fl_message_icon()->hide();
  } else {
    fl_message_icon()->label("!");
    fl_message_icon()->show();
  }
  fl_alert("%s", text);
  return true;
}
