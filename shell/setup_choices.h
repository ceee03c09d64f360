#pragma once
// What the setup dialog (or the command line) chose before anything else runs.

struct DisplayMode {
  int width = 640;
  int height = 480;
  int bitsPerPixel = 32;
};

struct SetupChoices {
  DisplayMode mode;
  bool fullScreen = true;
  bool noSound = false;
  bool showStats = false;
  bool useStripCache = false;
};

SetupChoices& setupChoices();
