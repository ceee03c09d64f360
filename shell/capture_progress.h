#pragma once
// The capture's progress line on the terminal: "frame 120/3840  time 2.00 s  41.3 fps  1:32
// left", redrawn in place a few times a second.

#include <cstddef>
#include <cstdint>

struct CaptureProgress {
  std::int64_t framesWritten = 0;
  std::int64_t frameCount = 0;  // of the whole capture
  double demoTime = 0.0;        // seconds: the time the last frame showed
  double wallSeconds = 0.0;     // since the first frame was drawn
};

// Formats the line (without line end) into `out`; frames per second and the time left follow
// from the frames written in the wall time so far ("--:--" until there is a rate).
void formatCaptureProgress(const CaptureProgress& progress, char* out, std::size_t size);
