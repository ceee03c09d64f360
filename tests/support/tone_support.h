#pragma once
// Generated music for the audio tests, and readers for what SDL's disk driver recorded.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A two-tone signal that is never exactly zero in either channel, so the silence that the
// device plays before and after the stream stands out in a recording.
inline short toneSample(long frame, int channel, int rate) {
  const double t = static_cast<double>(frame) / rate;
  const double kTwoPi = 6.283185307179586;
  if (channel == 0) return static_cast<short>(9000 + 8000 * std::sin(kTwoPi * 440.0 * t));
  return static_cast<short>(-9000 - 6000 * std::sin(kTwoPi * 660.0 * t));
}

// Writes `frames` frames of the tone with libsndfile in the given major|subtype format.
inline void writeTone(const std::filesystem::path& path, int format, int rate, int channels,
                      long frames) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<short> samples(static_cast<std::size_t>(frames) * channels);
  for (long f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) samples[f * channels + c] = toneSample(f, c, rate);
  ASSERT_EQ(sf_writef_short(file, samples.data(), frames), frames);
  sf_close(file);
}

// What libsndfile itself decodes from `path`, starting at `frame`: the reference a stream
// must reproduce byte for byte.
inline std::vector<short> decodeFrom(const std::filesystem::path& path, long frame) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<short> samples;
  if (sf_seek(file, frame, SEEK_SET) >= 0) {
    samples.resize(static_cast<std::size_t>(info.frames - frame) * info.channels);
    const sf_count_t got = sf_readf_short(file, samples.data(), info.frames - frame);
    samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * info.channels);
  }
  sf_close(file);
  return samples;
}

// Sends SDL's audio output to a raw file (16-bit stereo at the device rate), in real time.
inline void recordAudioTo(const std::filesystem::path& path) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
}

inline std::vector<short> readRecording(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<short> samples(bytes.size() / sizeof(short));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(short));
  return samples;
}

// Checks that a recording is silence, then exactly `bytes` bytes of `reference` from its
// start, then silence again: nothing lost, repeated or reordered on the way to the device.
inline void expectRecordingHolds(const std::vector<short>& recording,
                                 const std::vector<short>& reference, std::size_t bytes) {
  const std::size_t count = bytes / sizeof(short);
  ASSERT_LE(count, reference.size());
  ASSERT_GE(count, 2u) << "nothing was played";
  std::size_t start = 0;
  while (start + 1 < recording.size() && recording[start] == 0 && recording[start + 1] == 0)
    start += 2;
  // Decoded lossy audio may itself begin with silent frames: find the sound by its content.
  const std::size_t probe = std::min<std::size_t>(count, 512);
  auto matchesAt = [&](std::size_t at) {
    return at + probe <= recording.size() &&
           std::equal(reference.begin(), reference.begin() + probe, recording.begin() + at);
  };
  for (std::size_t back = 0; back <= 8192 && back <= start; back += 2) {
    if (matchesAt(start - back)) {
      start -= back;
      break;
    }
  }
  ASSERT_TRUE(matchesAt(start)) << "the sound is not in the recording from its first frame";
  ASSERT_LE(start + count, recording.size());
  for (std::size_t i = 0; i < start; ++i) ASSERT_EQ(recording[i], 0) << "before the sound, " << i;
  for (std::size_t i = 0; i < count; ++i)
    ASSERT_EQ(recording[start + i], reference[i]) << "sample " << i << " of the sound";
  for (std::size_t i = start + count; i < recording.size(); ++i)
    ASSERT_EQ(recording[i], 0) << "after the sound, " << i;
}
