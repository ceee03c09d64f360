#pragma once
// The quit flag: set to 1 by Escape, by the dispatcher at the total time or by the frame limit;
// the frame loop shuts down at the next frame once it is above 0.

void setQuitFlag(signed char value);
signed char quitFlag();

// Back to 0; for tests.
void quitFlagReset();
