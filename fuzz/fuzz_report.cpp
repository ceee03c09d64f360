// The report functions for fuzz targets, in place of base/report.cpp (so its object is never
// linked): demoError throws FatalError to the target's loop instead of ending the process, and
// nothing is printed, since a fuzzer meets millions of messages.

#include <cstdarg>
#include <cstdio>

#include "base/report.h"
#include "fuzz/fuzz_support.h"

namespace {

bool statsOn = false;
bool batchOn = false;

}  // namespace

void demoLog(const char*, ...) {}

void demoError(const char* format, ...) {
  char text[kReportTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  throw FatalError{text};
}

void demoWarning(const char*, ...) {}

void setShowStats(bool flag) { statsOn = flag; }
bool showStats() { return statsOn; }
void setReportBox(ReportBox) {}
void setBatchMode(bool batch) { batchOn = batch; }
bool batchMode() { return batchOn; }
void reportReset() {
  statsOn = false;
  batchOn = false;
}
