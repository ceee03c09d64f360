/*
 * Reads the capture options one at a time into a CaptureSettings and checks at the end that they
 * fit together. parseCaptureOption tells by its return value whether it took the argument, and
 * moves the caller's index only when it did. Checks across options wait for checkCaptureSettings,
 * so the options may come in any order.
 */
#include "shell/capture_settings.h"

#include <cstring>

#include "base/text.h"
#include "shell/options.h"

namespace {

int bad(std::string& error, std::string reason) {
  error = std::move(reason);
  return -1;
}

bool endsWithIgnoringCase(const std::string& text, const char* ending) {
  const std::size_t n = std::strlen(ending);
  // The name must be longer than the ending: ".mp4" alone has 4 characters, not more than 4, and
  // so counts as no video name.
  return text.size() > n && equalsIgnoringCase(text.c_str() + text.size() - n, ending);
}

}  // namespace

VideoContainer videoContainerOf(const std::string& fileName) {
  if (endsWithIgnoringCase(fileName, ".mp4")) return VideoContainer::mp4;
  if (endsWithIgnoringCase(fileName, ".mkv")) return VideoContainer::mkv;
  if (endsWithIgnoringCase(fileName, ".webm")) return VideoContainer::webm;
  return VideoContainer::none;
}

int parseCaptureOption(int argc, const char* const* argv, int& i, CaptureSettings& capture,
                       std::string& error) {
  const std::string arg = argv[i];
  // Null when the option is the last argument.
  const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
  if (arg == "--capture") {
    if (!value || !*value) return bad(error, "--capture needs a folder");
    capture.folder = value;
  } else if (arg == "--fps") {
    const std::optional<FrameRate> rate = parseFrameRate(value);
    if (!rate)
      return bad(error, "--fps needs a rate of at most 1000 such as 30, 29.97 or 24000/1001");
    capture.rate = *rate;
    capture.rateGiven = true;
  } else if (arg == "--video") {
    if (!value) return bad(error, "--video needs a file name ending in .mp4, .mkv or .webm");
    capture.container = videoContainerOf(value);
    if (capture.container == VideoContainer::none)
      return bad(error,
                 std::string("--video: '") + value + "' does not end in .mp4, .mkv or .webm");
    capture.video = value;
  } else if (arg == "--size") {
    // A picture size reads as a display mode without its depth.
    const std::optional<DisplayMode> size =
        value ? parseDisplayMode(std::string(value) + ":32") : std::nullopt;
    if (!size) return bad(error, "--size needs a picture size such as 1920x1080");
    capture.width = size->width;
    capture.height = size->height;
  } else {
    return 0;
  }
  // The index ends on the value, not after it: with --fps at 3 and its rate at 4, i returns as 4
  // and the caller's own step goes on to 5.
  ++i;
  return 1;
}

bool checkCaptureSettings(const CaptureSettings& capture, int frames, std::string& error) {
  if (capturing(capture)) {
    // Only exactly 0 is refused; a negative count means no limit was given and passes.
    if (frames == 0) error = "a capture needs at least one frame";
    return frames != 0;
  }
  // Without a folder, --video is reported before the others, so one message comes out even when
  // several options are misplaced.
  if (!capture.video.empty())
    error = "--video needs --capture DIR, the folder for audio.wav";
  else if (capture.rateGiven || capture.width > 0)
    error = "--fps and --size belong to a capture (--capture DIR)";
  else
    return true;
  return false;
}
