#pragma once
// A 16-bit PCM WAV file written as it grows: the header's sizes are brought up to date after
// every append, so the file is complete and playable whenever the writing stops.

#include <cstddef>
#include <cstdint>

struct WavWriter {
  int fd = -1;
  int channels = 0;
  int sampleRate = 0;
  std::uint64_t frames = 0;  // sample frames written
};

// Creates (or empties) the file and writes the header of an empty sound. False with errno set.
bool wavOpen(WavWriter& wav, const char* path, int sampleRate, int channels);
// Appends frames x channels samples in the machine's byte order (little-endian). False with
// errno set, or EFBIG past the format's 4 GiB.
bool wavAppend(WavWriter& wav, const std::int16_t* samples, std::size_t frames);
void wavClose(WavWriter& wav);

constexpr std::size_t kWavHeaderSize = 44;
