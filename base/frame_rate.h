#pragma once
// A frame rate held as an exact fraction (24000/1001 frames per second, not 23.976), so the time
// and the audio sample of frame k are computed from k, never by adding up rounded steps.

#include <cstdint>
#include <optional>

struct FrameRate {
  std::int64_t frames = 60;  // this many frames ...
  std::int64_t seconds = 1;  // ... in this many seconds; both 1 to kFrameRateTermLimit
};

constexpr std::int64_t kFrameRateTermLimit = 1000000;
constexpr double kMaxFramesPerSecond = 1000.0;

// "30", "59.94" (exactly 5994/100), "24000/1001": a positive rate of at most 1000 frames per
// second, reduced to lowest terms; nullopt for anything else.
std::optional<FrameRate> parseFrameRate(const char* text);

double frameRateValue(const FrameRate& rate);                    // frames per second
double frameDuration(const FrameRate& rate);                     // seconds per frame
double frameSeconds(const FrameRate& rate, std::int64_t frame);  // frame x seconds / frames
// The first audio sample of frame k at `sampleRate` Hz, counting from the first frame's (frame
// k x sampleRate / rate, rounded to the nearest sample, halves up); frames k to k + 1 own the
// samples from frameSample(k) up to frameSample(k + 1). For frame and sample rate up to 2^31.
std::int64_t frameSample(const FrameRate& rate, std::int64_t frame, std::int64_t sampleRate);
