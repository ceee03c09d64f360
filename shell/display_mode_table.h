#pragma once
// The setup dialog's mode table: the display modes worth offering, in the order they are listed.

#include <string>
#include <vector>

#include "shell/setup_choices.h"

constexpr int kMaxDisplayModes = 128;  // enumeration stops at this index, the table holds as many
constexpr int kMinBitsPerPixel = 15;   // fewer bits per pixel are never offered

struct DisplayModeTable {
  DisplayMode modes[kMaxDisplayModes];
  int count = 0;
};

// The enumerated modes (in enumeration order, at most the first 128 looked at) with at least
// 15 bits per pixel, then put in list order by orderModeTable.
DisplayModeTable buildModeTable(const std::vector<DisplayMode>& enumerated);

// count passes over the neighbouring pairs, swapping a pair unless the first has at least the
// bits per pixel and at most the width and height of the second. Not a total order: the result
// is whatever exactly these passes give.
void orderModeTable(DisplayModeTable& table);

// The first entry closest to 640x480:32 (sum of the three distances); -1 for an empty table.
int defaultModeIndex(const DisplayModeTable& table);

// "%dx%d:%d", e.g. "640x480:32": the list text of a mode.
std::string modeText(const DisplayMode& mode);

// Index of the entry equal to `mode`, or -1.
int findMode(const DisplayModeTable& table, const DisplayMode& mode);
