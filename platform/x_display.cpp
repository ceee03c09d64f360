#include "platform/x_display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

Display* openDisplayPatiently() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) return display;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

bool displayReachable() {
  Display* display = openDisplayPatiently();
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

std::string displayName() {
  const char* name = XDisplayName(nullptr);
  return name ? name : "";
}
