/*
 * Keeps the music, the demo clock and the part dispatcher at one common time when the show starts
 * late, pauses, seeks or reloads its project. The chosen start time is held here, apart from the
 * dispatcher, so that it outlasts a reload. Seeking and reloading both end by catching the parts
 * up to the clock.
 */
#include "shell/show_position.h"

#include <GL/gl.h>

#include <algorithm>
#include <optional>

#include "assets/demo_clock.h"
#include "assets/sound.h"
#include "shell/frame_loop.h"
#include "shell/frame_report.h"
#include "timeline/part_dispatcher.h"
#include "timeline/project_file.h"

namespace {

struct ShowPositionState {
  std::optional<float> start;  // seconds, from --start
};

ShowPositionState position;

// The catch-up draws as the scene functions do; the next frame starts from a clean picture.
void catchUp(PartDispatcher& parts) {
  // Reads the clock, so callers must have moved it first.
  parts.catchUpTo(clockTime());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

void setShowStart(PartDispatcher& parts, float seconds) {
  position.start = seconds;
  parts.startTime = seconds;
  clockSetStartOffset(seconds);
}

float showStartTime() {
  if (position.start) return *position.start;
  const PartDispatcher* parts = dispatcher();
  return parts ? parts->startTime : 0.0f;
}

void pauseShow(bool paused) {
  soundPause(paused);
  clockHold(paused);
}

bool showPaused() { return clockHeld(); }

void seekShow(float seconds) {
  PartDispatcher* parts = dispatcher();
  // The outer max keeps std::clamp's upper bound from falling below 0. With a total of 120, a seek
  // to 130 gives 120 and one to -5 gives 0.
  const float end = std::max(parts ? parts->totalTime : seconds, 0.0f);
  const float t = std::clamp(seconds, 0.0f, end);
  soundSeek(t);
  clockJumpTo(t);
  if (parts) catchUp(*parts);
}

void reloadShow() {
  PartDispatcher* parts = dispatcher();
  if (!parts) return;
  parts->reloadProject(kProjectFileName);
  frameReportProjectReadAgain(*parts);
  // Puts the chosen start back over whatever start time the reload left.
  if (position.start) parts->startTime = *position.start;
  catchUp(*parts);
}

void showPositionReset() { position = ShowPositionState{}; }
