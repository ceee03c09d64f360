/*
 * Turns frame rate text into an exact fraction and derives times and audio samples from it.
 * parseTerm reads each run of digits, and reduced cuts the fraction to lowest terms and applies
 * the limits. The conversions at the end divide by a term of the rate, so they need one with both
 * terms above zero.
 */
#include "base/frame_rate.h"

#include <cstdlib>
#include <numeric>

namespace {

// Digits only, at least one; at most the term limit.
bool parseTerm(const char*& p, std::int64_t& out, int& digits) {
  out = 0;
  digits = 0;
  while (*p >= '0' && *p <= '9') {
    out = out * 10 + (*p++ - '0');
    // Checked after every digit, so the value never passes 10000009 and cannot overflow, however
    // long the text is.
    if (out > kFrameRateTermLimit) return false;
    ++digits;
  }
  return digits > 0;
}

std::optional<FrameRate> reduced(std::int64_t frames, std::int64_t seconds) {
  if (frames <= 0 || seconds <= 0) return std::nullopt;
  const std::int64_t common = std::gcd(frames, seconds);
  FrameRate rate{frames / common, seconds / common};
  if (rate.frames > kFrameRateTermLimit || rate.seconds > kFrameRateTermLimit) return std::nullopt;
  if (frameRateValue(rate) > kMaxFramesPerSecond) return std::nullopt;
  return rate;
}

}  // namespace

std::optional<FrameRate> parseFrameRate(const char* text) {
  if (!text) return std::nullopt;
  const char* p = text;
  std::int64_t whole = 0;
  int digits = 0;
  if (!parseTerm(p, whole, digits)) return std::nullopt;
  if (*p == '\0') return reduced(whole, 1);
  if (*p == '/') {
    std::int64_t per = 0;
    if (!parseTerm(++p, per, digits) || *p) return std::nullopt;
    return reduced(whole, per);
  }
  if (*p != '.') return std::nullopt;
  std::int64_t fraction = 0;
  // Leading zeros count as digits, which keeps the scale right: "29.05" gives fraction 5 with 2
  // digits, so 2905/100, reduced to 581/20.
  if (!parseTerm(++p, fraction, digits) || *p || digits > 6) return std::nullopt;
  std::int64_t scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  return reduced(whole * scale + fraction, scale);
}

double frameRateValue(const FrameRate& rate) {
  return static_cast<double>(rate.frames) / static_cast<double>(rate.seconds);
}

double frameDuration(const FrameRate& rate) {
  return static_cast<double>(rate.seconds) / static_cast<double>(rate.frames);
}

// One rounding, in the division: the product of two integers is exact.
double frameSeconds(const FrameRate& rate, std::int64_t frame) {
  return static_cast<double>(frame * rate.seconds) / static_cast<double>(rate.frames);
}

std::int64_t frameSample(const FrameRate& rate, std::int64_t frame, std::int64_t sampleRate) {
  // Frame times sample rate can reach 2^62, so the further factor needs 128 bits.
  const __int128 scaled = static_cast<__int128>(frame) * sampleRate * rate.seconds;
  const __int128 frames = rate.frames;
  // Adding half the divisor rounds to nearest: frame 1 at 30000/1001 and 48000 Hz is 1601.6,
  // computed as 96126000 / 60000, giving 1602.
  return static_cast<std::int64_t>((2 * scaled + frames) / (2 * frames));
}
