#pragma once
// The audio library as a capture uses it: the calls of audio.h, with the same stream set-up
// (a file from an offset to its end, so archive entries stream in place), but no device is
// opened and nothing plays. The stream's decoded samples are read on request, on the caller's
// thread, in the file's own format: 16-bit, its channels, its sample rate.

#include <cstddef>
#include <cstdint>

#include "platform/audio.h"

const AudioCalls& audioCaptureLibrary();

struct CapturedAudioFormat {
  int sampleRate = 0;  // Hz; 0 while no stream exists
  int channels = 0;    // 1 or 2
};
CapturedAudioFormat capturedAudioFormat();

// Fills `count` sample frames (count x channels samples) from sample frame `first` (0 or more)
// of the decoded data on; past the end, and without a stream, with silence. Reading on from
// where the last read ended needs no seek. False when the decoder cannot seek there.
bool readCapturedAudio(std::int64_t first, std::int16_t* out, std::size_t count);

// Back to no stream; for tests.
void audioCaptureReset();
