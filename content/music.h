#pragma once
// The show's music: a synthesised track in A minor at 120 beats per minute, arranged along the
// show's nine acts (docs/zungen.md), rendered with explicit arithmetic only, quantised to 16 bits
// and written as Ogg Vorbis through libsndfile. Same input samples, same encoder: the same file
// every run.

#include <vector>

#include "content/image.h"

constexpr int kMusicRate = 44100;
constexpr int kBeatsPerMinute = 120;
constexpr double kBeatSeconds = 60.0 / kBeatsPerMinute;  // 0.5 s: the show cuts on this grid
constexpr int kMusicBars = 97;                           // 4 beats each: 194 s
constexpr long kMusicFrames = static_cast<long>(kMusicBars) * 4 * kMusicRate / 2;
constexpr double kMusicSeconds = kMusicBars * 4 * kBeatSeconds;

// Interleaved stereo, 16-bit, kMusicRate frames per second.
std::vector<short> renderMusic();

// The samples as an Ogg Vorbis file.
Bytes encodeOggVorbis(const std::vector<short>& stereo);

// Times in seconds of every beat from 0 up to and including `untilSeconds`.
std::vector<double> beatTimes(double untilSeconds);
