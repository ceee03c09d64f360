#pragma once
// The music: set up from the project, started right before the frame loop, stopped at
// shutdown. Every failure is one warning ending in "\nDisabling sound"; the show then runs
// silently on the timer (see demo_clock.h).

#include <cstdint>

#include "platform/audio.h"

void setNoSound(bool flag);            // from the setup choices, before anything else
void soundInit(const char* fileName);  // output and stream; from the project reader
void soundStart();                     // measure, seek to the start offset, play
void soundStop();                      // stop and release everything

// Developer controls while the music plays, together with the clock's (clockHold, clockJumpTo):
// pause and resume the output; play on from `seconds` (kept inside the stream).
void soundPause(bool paused);
void soundSeek(float seconds);

// The music plays: sound is enabled and the stream was set up.
bool musicPlays();
std::uint32_t musicPosition();  // playback position in bytes of decoded data
std::uint32_t musicLength();    // length in bytes of decoded data
float songLength();             // seconds, measured by soundStart

// Tests hand in a scripted library; null restores the real one. Resetting also restores it.
void soundUseAudio(const AudioCalls* calls);
void soundReset();
