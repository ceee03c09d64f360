#pragma once
// Process-wide reporting: the log (only with "Show stats"), fatal errors and warnings.
// Callers never check a result: demoError ends the process, demoWarning returns.
// Errors and warnings go to stderr and, unless in batch mode, to the message box the shell
// installs at start-up (none before that, and none in the tools).

void demoLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void demoError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void demoWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

void setShowStats(bool flag);
bool showStats();

enum class ReportKind { error, warning };
// Shows the text in a modal box titled "Error" or "Warning" and waits until it is closed.
using ReportBox = void (*)(ReportKind kind, const char* text);
void setReportBox(ReportBox box);

// With batch mode on, messages go to stderr only: no box is ever shown.
void setBatchMode(bool batch);
bool batchMode();

constexpr int kReportTextSize = 512;  // message texts are cut to 511 characters
constexpr int kErrorExitCode = 255;   // the process's -1

// Back to the state at program start; for tests.
void reportReset();
