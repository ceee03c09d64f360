/*
 * Keeps one static record of step names and durations. startupTimesBegin clears it, each
 * startupStepDone stores the time since the call before it, and logStartupTimes prints the rows
 * and then the total since the beginning.
 */
#include "shell/startup_times.h"

#include <chrono>

#include "base/report.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxSteps = 32;  // the start-up has some twenty steps; more are not timed

struct StartupTimes {
  Clock::time_point begin = Clock::now();  // program start, until startupTimesBegin
  Clock::time_point last = begin;
  const char* steps[kMaxSteps] = {};
  double milliseconds[kMaxSteps] = {};
  int count = 0;
};

StartupTimes times;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

void startupTimesBegin() {
  auto& s = times;
  // A fresh record takes Clock::now() for begin and copies it to last, in declaration order, so
  // the first step is measured from here.
  s = StartupTimes{};
}

void startupStepDone(const char* step) {
  auto& s = times;
  const Clock::time_point now = Clock::now();
  if (s.count < kMaxSteps) {
    s.steps[s.count] = step;
    s.milliseconds[s.count] = millisecondsBetween(s.last, now);
    ++s.count;
  }
  s.last = now;
}

void logStartupTimes() {
  const auto& s = times;
  for (int i = 0; i < s.count; ++i)
    demoLog("start-up step %-30s %8.1f ms\n", s.steps[i], s.milliseconds[i]);
  demoLog("start-up: first frame at %.1f ms\n", millisecondsBetween(s.begin, Clock::now()));
}
