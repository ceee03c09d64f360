/*
 * Puts frame times into bins that widen as the times grow, and reads percentiles by nearest rank
 * from a sorted list or from the bin counts. summarise chooses between them: with nothing in
 * `beyond` it sorts the exact times, otherwise it adds them to a copy of the bins, so that one
 * ranking covers every time.
 */
#include "shell/frame_times.h"

#include <algorithm>
#include <bit>

namespace {

std::uint64_t nearestRank(std::uint64_t count, int permille) {
  // Adding 999 rounds the division up: 950 permille of 21 times gives 20949 / 1000 = rank 20. The
  // clamp turns permille 0 into rank 1; it needs a count of at least 1, so both callers return
  // early when empty.
  const std::uint64_t rank = (static_cast<std::uint64_t>(permille) * count + 999) / 1000;
  return std::clamp<std::uint64_t>(rank, 1, count);
}

}  // namespace

int FrameHistogram::binOf(std::uint32_t us) {
  if (us < kExactBins) return static_cast<int>(us);
  const int octave = 31 - std::countl_zero(us);  // 8..31
  const int step = octave - 7;                    // bin width 2^step
  // The shift leaves a value of 128..255, so 1000 us (octave 9, step 2) has sub 250 - 128 = 122
  // and lands in bin 506. binMiddle undoes this: 250 << 2 = 1000, width 4, middle 1001.
  const int sub = static_cast<int>(us >> step) - kBinsPerOctave;
  return kExactBins + (octave - 8) * kBinsPerOctave + sub;
}

std::uint32_t FrameHistogram::binMiddle(int bin) {
  if (bin < kExactBins) return static_cast<std::uint32_t>(bin);
  const int octave = 8 + (bin - kExactBins) / kBinsPerOctave;
  const int sub = (bin - kExactBins) % kBinsPerOctave;
  const int step = octave - 7;
  const std::uint64_t low = static_cast<std::uint64_t>(kBinsPerOctave + sub) << step;
  const std::uint64_t width = std::uint64_t{1} << step;
  return static_cast<std::uint32_t>(low + (width - 1) / 2);
}

void FrameHistogram::add(std::uint32_t us) {
  ++counts[static_cast<std::size_t>(binOf(us))];
  ++total;
}

void FrameHistogram::addAll(const FrameHistogram& other) {
  for (int i = 0; i < kBins; ++i) counts[i] += other.counts[i];
  total += other.total;
}

std::uint32_t FrameHistogram::percentile(int permille) const {
  if (total == 0) return 0;
  const std::uint64_t rank = nearestRank(total, permille);
  std::uint64_t seen = 0;
  for (int i = 0; i < kBins; ++i) {
    seen += counts[i];
    if (seen >= rank) return binMiddle(i);
  }
  return binMiddle(kBins - 1);
}

std::uint32_t sortedPercentile(const std::vector<std::uint32_t>& sorted, int permille) {
  if (sorted.empty()) return 0;
  return sorted[nearestRank(sorted.size(), permille) - 1];
}

FrameTimeSummary summarise(std::vector<std::uint32_t>& exact, const FrameHistogram& beyond,
                           std::uint32_t worst) {
  FrameTimeSummary s;
  s.worst = worst;
  if (beyond.total == 0) {
    std::sort(exact.begin(), exact.end());
    s.median = sortedPercentile(exact, 500);
    s.p95 = sortedPercentile(exact, 950);
    s.p99 = sortedPercentile(exact, 990);
    return s;
  }
  // Some times exist only as bin counts: rank all of them in bins alike.
  FrameHistogram all = beyond;
  for (std::uint32_t us : exact) all.add(us);
  s.median = all.percentile(500);
  s.p95 = all.percentile(950);
  s.p99 = all.percentile(990);
  s.binned = true;
  return s;
}
