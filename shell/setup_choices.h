#pragma once
// What the setup dialog (or the command line) chose before anything else runs.

#include "platform/display_modes.h"

struct SetupChoices {
  DisplayMode mode;
  bool fullScreen = true;
  bool noSound = false;
  bool showStats = false;
  bool useStripCache = false;
};

SetupChoices& setupChoices();
