/*
 * Formats each status text into one static buffer, stores the bar position beside it and passes
 * both to the sink. progress derives the position from the step count and the total, while
 * progressAt takes it from the caller; both go through show. The total is read at each step, so
 * set it before the first one.
 */
#include "base/progress.h"

#include <cstdarg>
#include <cstdio>

namespace {

struct ProgressState {
  ProgressSink sink = nullptr;
  int step = 0;
  int total = 1;
  int position = 0;
  char text[kProgressTextSize] = {};
};

ProgressState state;

void show(int position, const char* format, va_list args) {
  auto& s = state;
  std::vsnprintf(s.text, sizeof s.text, format, args);
  s.position = position;
  // The sink gets a pointer to the shared buffer, which the next call overwrites; copy the text to
  // keep it.
  if (s.sink) s.sink(position, s.text);
}

}  // namespace

void setProgressTotal(int total) { state.total = total; }

void progress(const char* format, ...) {
  auto& s = state;
  // Cut towards zero in floating point: 15 steps show 0, 6, 13, 20, ... 93. A total below one
  // would divide by zero; such a bar stays at 0.
  const int position =
      s.total > 0 ? static_cast<int>(static_cast<double>(s.step) / s.total * 100.0) : 0;
  va_list args;
  va_start(args, format);
  show(position, format, args);
  va_end(args);
  ++s.step;
}

void progressAt(int position, const char* format, ...) {
  va_list args;
  va_start(args, format);
  show(position, format, args);
  va_end(args);
}

void setProgressSink(ProgressSink sink) { state.sink = sink; }
int progressStep() { return state.step; }
int progressBarPosition() { return state.position; }
const char* progressText() { return state.text; }
void progressReset() { state = ProgressState{}; }
