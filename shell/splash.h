#pragma once
// The splash: a small window with a progress bar and a status line while the show loads.
// Without a splash (batch mode, or before openSplash) the progress calls only count steps.

void openSplash();  // nothing in batch mode
void closeSplash();

// The bar shows step counter / total x 100 before each step, so it never reaches 100.
void setProgressTotal(int total);
// One step: the bar moves to the step's position and the status line shows the text.
void progress(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The bar at `position` (0 to 100) and the text, without counting a step.
void progressAt(int position, const char* format, ...) __attribute__((format(printf, 2, 3)));

constexpr int kProgressTextSize = 512;  // status texts are cut to 511 characters

// What the splash shows (also kept without a window); for tests and the start-up.
bool splashOpen();
int progressStep();
int splashBarPosition();
const char* splashStatusText();

// Closes the window and goes back to the state at program start; for tests.
void splashReset();
