#include "platform/display_modes.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <utility>

#include "platform/x_display.h"

namespace {

struct Size {
  int width;
  int height;
};

// The modes of the first connected output, each size once, in the output's order.
std::vector<Size> firstOutputSizes(Display* display, bool probe) {
  std::vector<Size> sizes;
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources =
      probe ? XRRGetScreenResources(display, root) : XRRGetScreenResourcesCurrent(display, root);
  if (!resources) return sizes;
  for (int o = 0; o < resources->noutput && sizes.empty(); ++o) {
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[o]);
    if (!output) continue;
    if (output->connection == RR_Connected) {
      for (int m = 0; m < output->nmode; ++m)
        for (int r = 0; r < resources->nmode; ++r) {
          const XRRModeInfo& info = resources->modes[r];
          if (info.id != output->modes[m]) continue;
          const Size size{static_cast<int>(info.width), static_cast<int>(info.height)};
          bool seen = false;
          for (const Size& s : sizes)
            seen = seen || (s.width == size.width && s.height == size.height);
          if (!seen) sizes.push_back(size);
        }
    }
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return sizes;
}

bool hasVisualOfDepth(Display* display, int depth) {
  XVisualInfo wanted{};
  wanted.screen = DefaultScreen(display);
  wanted.depth = depth;
  int found = 0;
  XVisualInfo* list = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask, &wanted, &found);
  if (list) XFree(list);
  return found > 0;
}

}  // namespace

std::vector<DisplayMode> enumerateDisplayModes() {
  std::vector<DisplayMode> modes;
  Display* display = openDisplayPatiently();
  if (!display) return modes;
  int eventBase = 0, errorBase = 0;
  std::vector<Size> sizes;
  if (XRRQueryExtension(display, &eventBase, &errorBase)) {
    // The current configuration is cheap to ask for; a server that has not looked at its
    // outputs yet reports none there, and only then is the slower probe worth it.
    sizes = firstOutputSizes(display, false);
    if (sizes.empty()) sizes = firstOutputSizes(display, true);
  }
  // Visual depth and the bits per pixel a mode of that depth is offered with.
  const std::pair<int, int> depths[] = {{8, 8}, {15, 15}, {16, 16}, {24, 32}};
  for (const auto& [depth, bitsPerPixel] : depths) {
    if (!hasVisualOfDepth(display, depth)) continue;
    for (const Size& size : sizes)
      modes.push_back(DisplayMode{size.width, size.height, bitsPerPixel});
  }
  XCloseDisplay(display);
  return modes;
}
