/*
 * Filters the enumerated display modes into a fixed-size table, orders it for listing, and finds
 * entries in it. Indexes into the table hold only after ordering, since buildModeTable sorts as
 * its last step.
 */
#include "shell/display_mode_table.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Some pairs fail in both orders, such as 640x480:16 and 800x600:32, so this cannot serve as a
// comparison for std::sort.
bool keepsOrder(const DisplayMode& a, const DisplayMode& b) {
  return a.bitsPerPixel >= b.bitsPerPixel && a.height <= b.height && a.width <= b.width;
}

// 800x600:16 costs 160 + 120 + 16 = 296.
int distanceFromDefault(const DisplayMode& m) {
  return std::abs(m.width - 640) + std::abs(m.height - 480) + std::abs(m.bitsPerPixel - 32);
}

}  // namespace

DisplayModeTable buildModeTable(const std::vector<DisplayMode>& enumerated) {
  DisplayModeTable table;
  // The limit counts modes looked at, before the filter, so the table cannot overflow, but a good
  // mode after the first 128 is not seen.
  const int looked =
      enumerated.size() < kMaxDisplayModes ? static_cast<int>(enumerated.size()) : kMaxDisplayModes;
  for (int i = 0; i < looked; ++i)
    if (enumerated[i].bitsPerPixel >= kMinBitsPerPixel) table.modes[table.count++] = enumerated[i];
  orderModeTable(table);
  return table;
}

void orderModeTable(DisplayModeTable& table) {
  // The fixed number of passes guarantees an end; repeating until nothing is swapped might never
  // stop.
  for (int pass = 0; pass < table.count; ++pass)
    for (int j = 0; j + 1 < table.count; ++j)
      if (!keepsOrder(table.modes[j], table.modes[j + 1]))
        std::swap(table.modes[j], table.modes[j + 1]);
}

int defaultModeIndex(const DisplayModeTable& table) {
  int best = -1;
  int bestCost = 1000000000;
  for (int i = 0; i < table.count; ++i) {
    const int cost = distanceFromDefault(table.modes[i]);
    // The strict comparison keeps the earlier entry when two cost the same.
    if (cost < bestCost) {
      bestCost = cost;
      best = i;
    }
  }
  return best;
}

std::string modeText(const DisplayMode& mode) {
  char text[48];
  std::snprintf(text, sizeof text, "%dx%d:%d", mode.width, mode.height, mode.bitsPerPixel);
  return text;
}

int findMode(const DisplayModeTable& table, const DisplayMode& mode) {
  for (int i = 0; i < table.count; ++i) {
    const DisplayMode& m = table.modes[i];
    if (m.width == mode.width && m.height == mode.height && m.bitsPerPixel == mode.bitsPerPixel)
      return i;
  }
  return -1;
}
