/*
 * Probes the default X display with a few retries and holds the first connection that succeeds.
 */
#include "platform/x_display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

Display* openDisplayPatiently() {
  // Each failed try sleeps, the last included, so null comes after at least 100 ms.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) return display;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

namespace {

struct XDisplayState {
  Display* held = nullptr;  // the first connection, kept open; closed only by xDisplayReset
};

XDisplayState xDisplay;

}  // namespace

bool displayReachable() {
  auto& s = xDisplay;
  // A failure isn't remembered: the next call tries again.
  if (!s.held) s.held = openDisplayPatiently();
  return s.held != nullptr;
}

void xDisplayReset() {
  auto& s = xDisplay;
  if (s.held) XCloseDisplay(s.held);
  s.held = nullptr;
}

std::string displayName() {
  // A null argument makes Xlib take the name from DISPLAY, without connecting.
  const char* name = XDisplayName(nullptr);
  return name ? name : "";
}
