#pragma once
// Frame times in whole microseconds and their order statistics, for the frame-time report.
// Percentiles are nearest-rank: the p-th of n times is the ceil(p * n)-th smallest (1-based).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Counts of times in fixed bins: every microsecond below 256 us, then 128 bins per octave, so a
// bin is at most 0.8 % of its times wide. Any uint32 time fits; nothing is allocated after
// construction.
struct FrameHistogram {
  static constexpr int kExactBins = 256;
  static constexpr int kBinsPerOctave = 128;
  static constexpr int kBins = kExactBins + (32 - 8) * kBinsPerOctave;

  std::array<std::uint32_t, kBins> counts{};
  std::uint64_t total = 0;

  void add(std::uint32_t microseconds);
  void addAll(const FrameHistogram& other);
  // The time at the nearest rank, as the middle of its bin; 0 when empty. permille: 0..1000.
  std::uint32_t percentile(int permille) const;

  static int binOf(std::uint32_t microseconds);
  static std::uint32_t binMiddle(int bin);
};

// Nearest-rank percentile of times sorted ascending; 0 when there are none.
std::uint32_t sortedPercentile(const std::vector<std::uint32_t>& sorted, int permille);

// The three percentiles the report prints and the worst time.
struct FrameTimeSummary {
  std::uint32_t median = 0;
  std::uint32_t p95 = 0;
  std::uint32_t p99 = 0;
  std::uint32_t worst = 0;
  bool binned = false;  // some times were only known by their bin
};

// From exact times (sorted in place) and the times only counted in `beyond`; the worst time
// is given, since it is always known exactly.
FrameTimeSummary summarise(std::vector<std::uint32_t>& exact, const FrameHistogram& beyond,
                           std::uint32_t worst);
