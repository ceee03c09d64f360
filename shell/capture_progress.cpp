/*
 * Turns the counts and times of a running capture into one line of text, with the time left
 * estimated from the average speed so far.
 */
#include "shell/capture_progress.h"

#include <cstdio>

void formatCaptureProgress(const CaptureProgress& p, char* out, std::size_t size) {
  const double fps = p.wallSeconds > 0.0 ? p.framesWritten / p.wallSeconds : 0.0;
  char left[32] = "--:--";
  if (fps > 0.0) {
    // Adding 0.5 rounds to the nearest second: 120 of 3840 frames in 3 s is 40 fps, and 3720 / 40
    // gives 93 s, "1:33".
    const auto seconds = static_cast<long long>((p.frameCount - p.framesWritten) / fps + 0.5);
    if (seconds >= 3600)
      std::snprintf(left, sizeof left, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                    seconds % 60);
    else
      std::snprintf(left, sizeof left, "%lld:%02lld", seconds / 60, seconds % 60);
  }
  std::snprintf(out, size, "frame %lld/%lld  time %.2f s  %.1f fps  %s left",
                static_cast<long long>(p.framesWritten), static_cast<long long>(p.frameCount),
                p.demoTime, fps, left);
}
