#pragma once
// How long the start-up's steps take, for "Show stats": each step's time and the time from the
// program's entry to the first frame, logged when the first frame is about to be drawn
// (`startup-times` in scripts/ reads these lines). Steady clock, milliseconds.

// At the program's entry: the times count from here.
void startupTimesBegin();
// The step that just ended, by name (a literal: the name is kept, not copied).
void startupStepDone(const char* step);
// Logs every step with its own time, then "start-up: first frame at N ms".
void logStartupTimes();
