#include "assets/demo_clock.h"

#include <cstdint>

#include "assets/sound.h"
#include "platform/timer.h"

namespace {

constexpr std::uint32_t kBackwardsStep = 200;  // bytes a backwards reading advances instead
constexpr float kFirstFrameTime = 0.01f;

struct ClockState {
  float startOffset = 0.0f;   // seconds: the project's start time
  float timerOrigin = 0.0f;   // seconds of system time at clockStart, timer mode only
  float currentTime = 0.0f;
  float previousTime = 0.0f;
  bool firstUpdate = true;
  // The position filter, in unsigned 32-bit bytes: the device's position advances in steps
  // that do not match the frame rate, and a reading may go backwards or jump.
  std::uint32_t lastPosition = 0;
  std::uint32_t lastDelta = 0;  // advance accepted or rejected last time
  std::uint32_t goodDelta = 0;  // last accepted advance
  bool held = false;            // paused: the time stands still
  // A capture: the time comes from the frame number.
  bool frameDriven = false;
  FrameRate rate;
  std::int64_t frame = 0;  // of the next update
};

ClockState demoClock;

double systemSeconds() { return timeGetTime() / 1000.0; }

std::uint32_t filteredPosition(ClockState& s, std::uint32_t p) {
  const std::uint32_t delta = p - s.lastPosition;
  if (delta > 2 * s.lastDelta || p < s.lastPosition) {
    if (p < s.lastPosition) {
      p = s.lastPosition + kBackwardsStep;
    } else {
      p = s.lastPosition + s.goodDelta;
      s.lastDelta = delta;
    }
  } else {
    s.lastDelta = delta;
    s.goodDelta = delta;
  }
  s.lastPosition = p;
  return p;
}

float timeAtPosition(std::uint32_t p) {
  const std::uint32_t length = musicLength();
  if (length == 0) return 0.0f;  // an empty stream has no time to follow
  return static_cast<float>(static_cast<double>(p) / length * songLength());
}

float timerTime(const ClockState& s) {
  return static_cast<float>(systemSeconds() - s.timerOrigin + s.startOffset);
}

// Time and its source agree again at `seconds` (music mode: where the music now is).
void settleAt(ClockState& s, float seconds) {
  if (musicPlays()) {
    s.lastPosition = musicPosition();
    s.currentTime = timeAtPosition(s.lastPosition);
  } else {
    s.currentTime = seconds;
    s.timerOrigin = static_cast<float>(systemSeconds() - (seconds - s.startOffset));
  }
}

}  // namespace

void clockSetStartOffset(float seconds) { demoClock.startOffset = seconds; }
float clockStartOffset() { return demoClock.startOffset; }

void clockStart() {
  if (!musicPlays()) demoClock.timerOrigin = static_cast<float>(systemSeconds());
}

void clockUpdate() {
  auto& s = demoClock;
  s.previousTime = s.currentTime;
  if (s.frameDriven) {
    s.currentTime = clockTimeAtFrame(s.frame++);
    return;
  }
  // The stream position already includes soundStart's seek: no start offset in music mode.
  if (!s.held)
    s.currentTime =
        musicPlays() ? timeAtPosition(filteredPosition(s, musicPosition())) : timerTime(s);
  if (s.firstUpdate) {
    s.previousTime = s.currentTime - kFirstFrameTime;
    s.firstUpdate = false;
  }
}

void clockHold(bool hold) {
  auto& s = demoClock;
  if (hold == s.held) return;
  s.held = hold;
  settleAt(s, hold && !musicPlays() ? timerTime(s) : s.currentTime);
}

void clockJumpTo(float seconds) {
  auto& s = demoClock;
  settleAt(s, seconds);
  s.firstUpdate = true;
}

bool clockHeld() { return demoClock.held; }
float clockTime() { return demoClock.currentTime; }
double clockFrameTime() {
  const auto& s = demoClock;
  return s.frameDriven ? frameDuration(s.rate) : s.currentTime - s.previousTime;
}

void clockUseFrameRate(const FrameRate& rate) {
  demoClock.frameDriven = true;
  demoClock.rate = rate;
  demoClock.frame = 0;
}

float clockTimeAtFrame(std::int64_t frame) {
  return static_cast<float>(demoClock.startOffset + frameSeconds(demoClock.rate, frame));
}

void clockReset() { demoClock = ClockState{}; }
