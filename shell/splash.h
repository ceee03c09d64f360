#pragma once
// The splash: a small window with a progress bar and a status line while the show loads.
// While it is open it is the sink of the progress calls (base/progress.h); without a splash
// (batch mode, or before openSplash) they only count steps.

#include "base/progress.h"

void openSplash();  // nothing in batch mode
void closeSplash();

// What the splash shows (also kept without a window); for tests and the start-up.
bool splashOpen();
int splashBarPosition();
const char* splashStatusText();

// Closes the window and goes back to the state at program start, progress included; for tests.
void splashReset();
