#pragma once
// The demo clock: seconds of demo time, from the music's playback position while it plays,
// from the system timer otherwise; both begin at the project's start time. A capture drives it
// by the frame number instead (clockUseFrameRate).

#include "base/frame_rate.h"

void clockSetStartOffset(float seconds);
float clockStartOffset();
void clockStart();     // once, when the frame loop is entered (after soundStart)
void clockUpdate();    // once at the beginning of every frame
float clockTime();     // demo time of the current frame
double clockFrameTime();  // what the last update advanced; 0.01 for the first frame

// Developer controls, together with the music's (soundPause, soundSeek). A held clock stands
// still (frame time 0) until released. A jump goes to `seconds`, in music mode to where the
// music now is; the update after it reports 0.01 s, as a first frame does.
void clockHold(bool hold);
void clockJumpTo(float seconds);
bool clockHeld();

// From now on update k (counting from 0) sets the time to start offset + k / rate, computed from
// k, and every frame advances exactly 1 / rate, the first included; music and timer are not read.
void clockUseFrameRate(const FrameRate& rate);
// The time update k sets once the clock is driven by the frame number.
float clockTimeAtFrame(std::int64_t frame);

void clockReset();  // back to the state at program start; for tests
