/*
 * Turns key presses into pausing, seeking and reloading of the running show, and prints a line for
 * each. The GLUT callbacks translate keys into DevKey values, which devKey carries out. Beat steps
 * go through beatsFrom: it turns the time into a fractional beat number, adds the step and turns
 * the sum back into a time. enableDevKeys must come before installDevKeys, which otherwise
 * installs nothing.
 */
#include "shell/dev_keys.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/demo_clock.h"
#include "shell/frame_loop.h"
#include "shell/show_position.h"
#include "timeline/part_dispatcher.h"
#include "timeline/project_file.h"

namespace {

struct DevKeysState {
  bool enabled = false;
};

DevKeysState devKeys;

void say(const char* what) {
  std::printf("dev: %s at %.2f s\n", what, clockTime());
  // Output to a pipe or file is buffered, so without the flush the line would show up late.
  std::fflush(stdout);
}

void stepBeats(int beats) {
  const PartDispatcher* parts = dispatcher();
  // No dispatcher and too few ticks both end as nullopt, and so in the same message.
  const std::optional<float> to =
      parts ? beatsFrom(parts->ticks, clockTime(), beats) : std::nullopt;
  if (!to) {
    say("no ticks in the project to step by");
    return;
  }
  seekShow(*to);
  say(beats < 0 ? "one beat back" : "one beat on");
}

// The beat index of t (fractional) on the sorted grid g, and its inverse; outside the grid the
// first or last distance goes on.
double beatIndex(const std::vector<double>& g, double t) {
  // Both functions need at least two different ticks, which beatsFrom makes sure of. On the grid
  // 1, 2, 4 the time 0.5 is beat -0.5 and the time 6 is beat 3.
  const std::size_t n = g.size();
  if (t < g[0]) return (t - g[0]) / (g[1] - g[0]);
  if (t >= g[n - 1]) return static_cast<double>(n - 1) + (t - g[n - 1]) / (g[n - 1] - g[n - 2]);
  // upper_bound finds the first tick after t, so the one before it starts the beat. On the grid 1,
  // 2, 4 the time 3 gives i = 1 and beat 1.5.
  const auto above = std::upper_bound(g.begin(), g.end(), t);
  const std::size_t i = static_cast<std::size_t>(above - g.begin()) - 1;
  return static_cast<double>(i) + (t - g[i]) / (g[i + 1] - g[i]);
}

double beatTime(const std::vector<double>& g, double beat) {
  const std::size_t n = g.size();
  if (beat < 0.0) return g[0] + beat * (g[1] - g[0]);
  if (beat >= static_cast<double>(n - 1))
    return g[n - 1] + (beat - static_cast<double>(n - 1)) * (g[n - 1] - g[n - 2]);
  // Here beat lies between 0 and n - 1, so the cast rounds down and g[i + 1] exists.
  const std::size_t i = static_cast<std::size_t>(beat);
  return g[i] + (beat - static_cast<double>(i)) * (g[i + 1] - g[i]);
}

}  // namespace

void enableDevKeys(bool enabled) { devKeys.enabled = enabled; }
bool devKeysEnabled() { return devKeys.enabled; }

void installDevKeys() {
  if (!devKeys.enabled) return;
  glutKeyboardFunc(devKeyboard);
  glutSpecialFunc(devSpecialKey);
}

// Other keys are passed on because this callback replaces onKeyboard, and Escape must still end
// the show.
void devKeyboard(unsigned char key, int x, int y) {
  if (key == ' ')
    devKey(DevKey::pause);
  else
    onKeyboard(key, x, y);
}

void devSpecialKey(int key, int, int) {
  // GLUT allows this query only while an input callback runs, so Shift is read here and not in
  // devKey.
  const bool shift = (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0;
  switch (key) {
    case GLUT_KEY_LEFT: return devKey(shift ? DevKey::beatBack : DevKey::back);
    case GLUT_KEY_RIGHT: return devKey(shift ? DevKey::beatForward : DevKey::forward);
    case GLUT_KEY_HOME: return devKey(DevKey::restart);
    case GLUT_KEY_F5: return devKey(DevKey::reload);
    default: return;
  }
}

void devKey(DevKey key) {
  switch (key) {
    case DevKey::pause:
      pauseShow(!showPaused());
      // The state is asked again after the change, so the message tells what is now in force.
      return say(showPaused() ? "paused" : "playing");
    case DevKey::back:
      seekShow(clockTime() - kDevSeekSeconds);
      return say("5 s back");
    case DevKey::forward:
      seekShow(clockTime() + kDevSeekSeconds);
      return say("5 s on");
    case DevKey::beatBack: return stepBeats(-1);
    case DevKey::beatForward: return stepBeats(1);
    case DevKey::restart:
      seekShow(showStartTime());
      return say("restarted");
    case DevKey::reload: {
      reloadShow();
      char what[64];
      std::snprintf(what, sizeof what, "%s read again", kProjectFileName);
      return say(what);
    }
  }
}

std::optional<float> beatsFrom(const std::vector<double>& ticks, float t, int beats) {
  std::vector<double> grid;
  // A NaN would break the ordering that sort relies on, and an infinite tick would give infinite
  // beat lengths.
  for (double tick : ticks)
    if (std::isfinite(tick)) grid.push_back(tick);
  std::sort(grid.begin(), grid.end());
  // Equal ticks would make a beat of length zero, by which beatIndex would divide.
  grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
  if (grid.size() < 2) return std::nullopt;
  // On the ticks 1, 2, 4, one beat on from 3 is beat 1.5 + 1 = 2.5, which lies past the last tick:
  // 4 + 0.5 * 2 = 5 s.
  return static_cast<float>(beatTime(grid, beatIndex(grid, t) + beats));
}

void devKeysReset() { devKeys = DevKeysState{}; }
