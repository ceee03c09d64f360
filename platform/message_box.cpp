/*
 * Dresses FLTK's common message box for the given kind, then blocks in fl_alert.
 */
#include "platform/message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_ask.H>

#include "platform/fltk_display.h"

bool showMessageBox(MessageBoxKind kind, const char* text) {
  if (!openFltkDisplay()) return false;
  fl_message_title(kind == MessageBoxKind::error ? "Error" : "Warning");
  // The icon widget is shared by successive boxes, so both branches set label and visibility.
  if (kind == MessageBoxKind::error) {
    fl_message_icon()->label("");
    fl_message_icon()->hide();
  } else {
    fl_message_icon()->label("!");
    fl_message_icon()->show();
  }
  // Passed through "%s" so that a percent sign in `text` is printed as it is.
  fl_alert("%s", text);
  return true;
}
