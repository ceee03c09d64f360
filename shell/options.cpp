/*
 * Turns the command line into an Options value, then lays those options over the setup choices.
 * parseOptions walks the arguments once, from left to right; the small parsers check numbers
 * strictly and write their result only on success. Help, version and the first error end the walk
 * at once with a fresh Options that carries just the action and a message. Rules that involve
 * several options wait until the walk is over, so the order in which they were given does not
 * matter.
 */
#include "shell/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads a whole number of 1..100000 that must be followed directly by the terminator, and moves
// `p` past it. On failure `p` and `out` keep their values. With '\0' as the terminator `p` stays
// on the end of the string.
bool parsePositive(const char*& p, char terminator, int& out) {
  char* end = nullptr;
  // strtol would also take leading spaces and a sign; asking for a digit first rules both out.
  if (*p < '0' || *p > '9') return false;
  long value = std::strtol(p, &end, 10);
  // A number too long for a long comes back from strtol as LONG_MAX, which the upper limit rejects
  // as well.
  if (*end != terminator || value <= 0 || value > 100000) return false;
  out = static_cast<int>(value);
  p = end + (terminator ? 1 : 0);
  return true;
}

bool parseFrames(const char* text, int& out) {
  char* end = nullptr;
  if (*text < '0' || *text > '9') return false;
  long value = std::strtol(text, &end, 10);
  // Unlike parsePositive this lets 0 through. The upper limit keeps the value within a 32-bit int.
  if (*end || value < 0 || value > 1000000000) return false;
  out = static_cast<int>(value);
  return true;
}

// Seconds, a plain non-negative decimal number ("12", "7.5"): no sign, exponent or hex.
bool parseSeconds(const char* text, std::optional<float>& out) {
  char* end = nullptr;
  // The character test lets "1.2.3" and "." through; strtod then stops before the end of the text,
  // and the check of *end rejects them.
  if (!*text || std::strspn(text, "0123456789.") != std::strlen(text)) return false;
  const double value = std::strtod(text, &end);
  if (*end || !(value >= 0.0) || value > 1e6) return false;
  out = static_cast<float>(value);
  return true;
}

// Starts from default Options, so settings read from earlier arguments are dropped.
Options onlyAction(OptionAction action, std::string message = {}) {
  Options o;
  o.action = action;
  o.error = std::move(message);
  return o;
}

Options usageError(std::string message) { return onlyAction(OptionAction::usageError, std::move(message)); }

}  // namespace

std::optional<DisplayMode> parseDisplayMode(const std::string& text) {
  DisplayMode mode;
  const char* p = text.c_str();
  // `p` travels along the text: "800x600:32" gives 800 up to the 'x', 600 up to the ':' and 32 up
  // to the end. The || chain stops at the first part that does not fit.
  if (!parsePositive(p, 'x', mode.width) || !parsePositive(p, ':', mode.height) ||
      !parsePositive(p, '\0', mode.bitsPerPixel))
    return std::nullopt;
  return mode;
}

Options parseOptions(int argc, const char* const* argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // Acts as soon as it is met, so later arguments are not looked at, while an error further left
    // has already returned. After an option that takes its next argument as it stands, such as
    // --data, the word is that option's value.
    if (arg == "--help") return onlyAction(OptionAction::help);
    if (arg == "--version") return onlyAction(OptionAction::version);
    // Set for every argument that gets this far, which is why --no-dialog has an empty branch
    // below.
    o.skipDialog = true;
    if (arg == "--windowed") {
      o.fullScreen = false;
    } else if (arg == "--fullscreen") {
      o.fullScreen = true;
    } else if (arg == "--no-sound") {
      o.noSound = true;
    } else if (arg == "--stats") {
      o.showStats = true;
    } else if (arg == "--strip-cache") {
      o.useStripCache = true;
    } else if (arg == "--no-dialog") {
    } else if (arg == "--batch") {
      o.batch = true;
    } else if (arg == "--dev") {
      o.dev = true;
    } else if (arg == "--start") {
      if (!hasValue || !parseSeconds(argv[i + 1], o.start))
        return usageError("--start needs a time in seconds, such as 12.5");
      ++i;
    } else if (arg == "--mode") {
      if (!hasValue) return usageError("--mode needs a mode such as 800x600:32");
      // Steps onto the value, so argv[i] in the error message is the mode text and the loop goes
      // on after it.
      o.mode = parseDisplayMode(argv[++i]);
      if (!o.mode) return usageError(std::string("bad display mode '") + argv[i] + "'");
    } else if (arg == "--data") {
      if (!hasValue) return usageError("--data needs a folder");
      o.dataDir = argv[++i];
    } else if (arg == "--frames") {
      if (!hasValue || !parseFrames(argv[i + 1], o.frames))
        return usageError("--frames needs a whole number of frames");
      ++i;
    } else if (const int taken = parseCaptureOption(argc, argv, i, o.capture, o.error)) {
      // A negative result is an error whose text is in o.error; zero did not enter this branch and
      // is reported as an unknown option.
      if (taken < 0) return usageError(o.error);
    } else {
      return usageError("unknown option '" + arg + "'");
    }
  }
  if (!checkCaptureSettings(o.capture, o.frames, o.error)) return usageError(o.error);
  if (capturing(o.capture) && o.dev)
    return usageError("--dev does not go with --capture: a capture's time comes from its frames");
  // Runs after the loop and so overrides --fullscreen wherever it stood.
  if (capturing(o.capture)) o.fullScreen = false;  // a capture draws in a window
  return o;
}

// Mode and full screen replace the existing choice only when they were given. The three flags are
// copied in either case, so an option left out sets its choice to the value Options holds.
void applyOptions(const Options& options, SetupChoices& choices) {
  if (options.mode) choices.mode = *options.mode;
  if (options.fullScreen) choices.fullScreen = *options.fullScreen;
  choices.noSound = options.noSound;
  choices.showStats = options.showStats;
  choices.useStripCache = options.useStripCache;
}

// Kept by hand next to parseOptions: a new option needs a line here too. The literal has static
// storage, so callers must not free it.
const char* usageText() {
  return "usage: zun [options]\n"
         "  --mode WxH:BPP   display mode, e.g. 800x600:32\n"
         "  --windowed       play in a window\n"
         "  --fullscreen     play full screen (the default)\n"
         "  --no-sound       play without music, on the system timer\n"
         "  --stats          show frame rate and time, write Demo.log\n"
         "  --strip-cache    use the *.kvf strip caches\n"
         "  --no-dialog      skip the setup dialog, with its defaults\n"
         "  --data DIR       play the show found in DIR\n"
         "  --batch          no dialog, no splash, no message boxes (messages on stderr)\n"
         "  --frames N       end the show after N frames\n"
         "  --start T        begin at T seconds instead of the project's start\n"
         "  --dev            developer keys, for makers of shows:\n"
         "                     Space             pause / resume music and picture\n"
         "                     Left, Right       5 s back / on\n"
         "                     Shift+Left/Right  one beat back / on (the project's ticks)\n"
         "                     Home              back to where the show began\n"
         "                     F5                read test.kvp again, keeping the time\n"
         "  --capture DIR    render the show offline into DIR: frame_000000.png, ... and\n"
         "                   audio.wav, the music cut to the frames\n"
         "  --fps RATE       frames per second of a capture: 60 (the default), 30, 29.97,\n"
         "                   24000/1001, ...\n"
         "  --size WxH       picture size of a capture, drawn offscreen (default: the mode's)\n"
         "  --video FILE     with --capture: a video (.mp4, .mkv, .webm) through ffmpeg\n"
         "                   in place of the PNG files\n"
         "  --help           print this text\n"
         "  --version        print the version\n"
         "Escape ends the show. Any option but --help and --version skips the setup dialog.\n";
}
