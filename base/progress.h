#pragma once
// The loading progress: every layer counts its steps here, and whoever shows them (the splash)
// installs a sink. Without a sink the calls only count steps and keep the last text.

constexpr int kProgressTextSize = 512;  // status texts are cut to 511 characters

// The bar shows step counter / total x 100 before each step, so it never reaches 100.
void setProgressTotal(int total);
// One step: the bar moves to the step's position and the status line shows the text.
void progress(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The bar at `position` (0 to 100) and the text, without counting a step.
void progressAt(int position, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Shows a bar position (0 to 100) and a status text; null removes the sink.
using ProgressSink = void (*)(int position, const char* text);
void setProgressSink(ProgressSink sink);

// The steps counted, and the last position and text handed out.
int progressStep();
int progressBarPosition();
const char* progressText();

// Back to the state at program start (no sink, total 1); for tests.
void progressReset();
