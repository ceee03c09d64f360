/*
 * Sends warnings and fatal errors to stderr and an optional box, and log messages to a file while
 * statistics are on. demoWarning returns to its caller, whereas demoError ends the process.
 */
#include "base/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

struct ReportState {
  bool showStats = false;
  bool firstLog = true;      // the first message of a run empties the log
  bool batch = false;
  bool errorEntered = false;  // a fatal error is being reported; never recurse
  ReportBox box = nullptr;
};

ReportState report;

constexpr const char* kLogName = "Demo.log";

void present(ReportKind kind, const char* text) {
  std::fprintf(stderr, "%s: %s\n", kind == ReportKind::error ? "Error" : "Warning", text);
  std::fflush(stderr);
  // Batch mode suppresses the box even when one is installed; stderr still gets the text.
  if (!report.batch && report.box) report.box(kind, text);
}

}  // namespace

void demoLog(const char* format, ...) {
  auto& s = report;
  if (!s.showStats) return;
  const char* mode = s.firstLog ? "w" : "a";
  s.firstLog = false;
  // Opened and closed around every message, so the log survives a crash right after it.
  std::FILE* file = std::fopen(kLogName, mode);
  if (!file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fclose(file);
}

void demoError(const char* format, ...) {
  auto& s = report;
  char text[kReportTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A second error can come from the box or from an exit handler. It skips both, since calling
  // std::exit again during exit is undefined.
  if (s.errorEntered) {
    std::fprintf(stderr, "Error: %s\n", text);
    std::_Exit(kErrorExitCode);
  }
  // Set before present, so an error raised inside the box takes the short path above.
  s.errorEntered = true;
  present(ReportKind::error, text);
  // Runs the atexit handlers, among them the one in assets/zip_stream.cpp that discards an
  // unfinished write.
  std::exit(kErrorExitCode);
}

void demoWarning(const char* format, ...) {
  char text[kReportTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  present(ReportKind::warning, text);
}

void setReportBox(ReportBox box) { report.box = box; }
void setShowStats(bool flag) { report.showStats = flag; }
bool showStats() { return report.showStats; }
void setBatchMode(bool batch) { report.batch = batch; }
bool batchMode() { return report.batch; }
void reportReset() { report = ReportState{}; }
