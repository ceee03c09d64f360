#pragma once
// The demo clock: seconds of demo time, from the music's playback position while it plays,
// from the system timer otherwise; both begin at the project's start time.

void clockSetStartOffset(float seconds);
float clockStartOffset();
void clockStart();     // once, when the frame loop is entered (after soundStart)
void clockUpdate();    // once at the beginning of every frame
float clockTime();     // demo time of the current frame
double clockFrameTime();  // what the last update advanced; 0.01 for the first frame

void clockReset();  // back to the state at program start; for tests
