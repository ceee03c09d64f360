/*
 * Formats one overlay line into a stack buffer and passes it to the process-wide sink.
 */
#include "base/stats_text.h"

#include <cstdarg>
#include <cstdio>

#include "base/report.h"

namespace {

constexpr int kStatsTextSize = 512;

struct StatsTextState {
  StatsTextSink sink = nullptr;
};

StatsTextState statsTextState;

}  // namespace

void setStatsTextSink(StatsTextSink sink) { statsTextState.sink = sink; }

void statsText(int column, int row, const char* format, ...) {
  if (!showStats() || !statsTextState.sink) return;
  char text[kStatsTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The text dies with this call, so a sink must not keep the pointer.
  statsTextState.sink(column, row, text);
}

void statsTextReset() { statsTextState = StatsTextState{}; }
