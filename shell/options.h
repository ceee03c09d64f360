#pragma once
// The command line. Options preset the setup dialog's choices; any of them skips the dialog.

#include <optional>
#include <string>

#include "shell/capture_settings.h"
#include "shell/setup_choices.h"

enum class OptionAction { run, help, version, usageError };

struct Options {
  OptionAction action = OptionAction::run;
  std::optional<DisplayMode> mode;
  std::optional<bool> fullScreen;
  bool noSound = false;
  bool showStats = false;
  bool useStripCache = false;
  bool skipDialog = false;  // any option but --help/--version
  bool batch = false;
  int frames = -1;  // negative: play to the end
  bool dev = false;  // the developer keys
  std::optional<float> start;  // seconds: begin here instead of the project's start time
  std::string dataDir;
  CaptureSettings capture;
  std::string error;  // with usageError: what was wrong
};

Options parseOptions(int argc, const char* const* argv);

// "WxH:BPP", e.g. "800x600:32"; nullopt unless all three are positive whole numbers.
std::optional<DisplayMode> parseDisplayMode(const std::string& text);

// Copies the presets into the choices the rest of the program reads.
void applyOptions(const Options& options, SetupChoices& choices);

const char* usageText();
