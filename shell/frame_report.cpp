#include "shell/frame_report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/text.h"
#include "shell/frame_times.h"
#include "timeline/part_dispatcher.h"

namespace {

// Frames first..last (inclusive) in which one part ran.
struct FrameRun {
  int part = 0;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

struct PartTally {
  std::string name;
  std::uint32_t frames = 0;
  std::uint64_t frameMicroseconds = 0;  // the times of the frames it ran in
  std::uint32_t worst = 0;
  std::uint64_t ownMicroseconds = 0;  // inside its functions
  bool runOpen = false;               // openRun holds its latest frames
  FrameRun openRun;
  // Its frames that no run can point to: beyond the buffer, or when the run list was full.
  FrameHistogram beyond;
};

constexpr std::size_t kSpareRuns = 4096;  // runs beyond one per part: parts met again later

struct FrameReportState {
  bool started = false;
  MicrosecondClock clock = nullptr;
  std::vector<std::uint32_t> times;  // sized at start: the frames with exact times
  FrameHistogram beyond;             // the frames after the buffer is full
  std::uint64_t frames = 0;
  std::uint64_t totalMicroseconds = 0;
  std::uint64_t outsideMicroseconds = 0;  // of frame times, what no part's functions took
  std::uint32_t worst = 0;
  // One tally for every part of the project, and for every part of each reading of it again
  // (the developer keys' F5): those follow, from `projectBase` for the one read last.
  std::vector<PartTally> parts;
  std::size_t projectBase = 0;
  std::vector<std::uint64_t> readAgainAfter;  // the frames begun before each later reading
  std::vector<std::size_t> partsBefore;       // and the tallies that came before it
  std::vector<FrameRun> runs;  // closed runs; capacity fixed at start
  std::int64_t frameStart = 0;
  bool frameOpen = false;
  // The parts that ran in the open frame and what their functions took in it; a frame's own
  // times count when it ends, so the report always adds up to the frames it has.
  int framePartList[kMaxActiveParts] = {};
  std::uint64_t framePartOwn[kMaxActiveParts] = {};
  int framePartCount = 0;
  std::int64_t partStart = 0;
};

FrameReportState frameReport;

std::int64_t now() {
  auto& s = frameReport;
  if (s.clock) return s.clock();
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
}

// ---- recording -------------------------------------------------------------------------------

// Keeps a run's frames reachable: in the run list, or counted into the part's histogram.
void closeRun(PartTally& tally) {
  auto& s = frameReport;
  if (!tally.runOpen) return;
  tally.runOpen = false;
  if (s.runs.size() < s.runs.capacity()) {
    s.runs.push_back(tally.openRun);
    return;
  }
  for (std::uint32_t f = tally.openRun.first; f <= tally.openRun.last; ++f)
    tally.beyond.add(s.times[f]);
}

// The part ran in the open frame, which has the buffer index `frame` when it is inside it.
void noteRun(int part, std::uint64_t frame) {
  auto& s = frameReport;
  PartTally& tally = s.parts[static_cast<std::size_t>(part)];
  if (frame >= s.times.size()) return;  // counted into its histogram when the frame ends
  const auto f = static_cast<std::uint32_t>(frame);
  if (tally.runOpen && (tally.openRun.last == f || tally.openRun.last + 1 == f)) {
    tally.openRun.last = f;
    return;
  }
  closeRun(tally);
  tally.runOpen = true;
  tally.openRun = FrameRun{part, f, f};
}

void observePart(int projectPart, bool starting) {
  auto& s = frameReport;
  const std::size_t index = s.projectBase + static_cast<std::size_t>(projectPart);
  if (!s.frameOpen || projectPart < 0 || index >= s.parts.size()) return;
  const int part = static_cast<int>(index);
  const std::int64_t t = now();
  if (starting) {
    s.partStart = t;
    return;
  }
  const auto own = static_cast<std::uint64_t>(std::max<std::int64_t>(0, t - s.partStart));
  int slot = 0;
  while (slot < s.framePartCount && s.framePartList[slot] != part) ++slot;
  if (slot == s.framePartCount) {  // its first run in this frame
    if (slot == kMaxActiveParts) return;
    s.framePartList[slot] = part;
    s.framePartOwn[slot] = 0;
    ++s.framePartCount;
    noteRun(part, s.frames);
  }
  s.framePartOwn[slot] += own;
}

void endFrame(std::uint32_t us) {
  auto& s = frameReport;
  const bool buffered = s.frames < s.times.size();
  if (buffered)
    s.times[s.frames] = us;
  else
    s.beyond.add(us);
  ++s.frames;
  s.totalMicroseconds += us;
  s.worst = std::max(s.worst, us);
  std::uint64_t own = 0;
  for (int i = 0; i < s.framePartCount; ++i) {
    PartTally& tally = s.parts[static_cast<std::size_t>(s.framePartList[i])];
    ++tally.frames;
    tally.frameMicroseconds += us;
    tally.worst = std::max(tally.worst, us);
    tally.ownMicroseconds += s.framePartOwn[i];
    own += s.framePartOwn[i];
    if (!buffered) tally.beyond.add(us);
  }
  s.outsideMicroseconds += us - std::min<std::uint64_t>(us, own);
  s.framePartCount = 0;
}

// ---- the report ------------------------------------------------------------------------------

double ms(std::uint64_t us) { return static_cast<double>(us) / 1000.0; }

double rate(std::uint64_t frames, std::uint64_t us) {
  return us ? static_cast<double>(frames) * 1e6 / static_cast<double>(us) : 0.0;
}

std::vector<std::uint32_t> bufferedTimes() {
  auto& s = frameReport;
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(s.frames, s.times.size()));
  return std::vector<std::uint32_t>(s.times.begin(), s.times.begin() + static_cast<long>(n));
}

std::vector<std::uint32_t> partTimes(int part) {
  auto& s = frameReport;
  std::vector<std::uint32_t> times;
  auto take = [&](const FrameRun& run) {
    for (std::uint32_t f = run.first; f <= run.last && f < s.frames; ++f)
      times.push_back(s.times[f]);
  };
  for (const FrameRun& run : s.runs)
    if (run.part == part) take(run);
  const PartTally& tally = s.parts[static_cast<std::size_t>(part)];
  if (tally.runOpen) take(tally.openRun);
  return times;
}

std::string partLine(int part) {
  const PartTally& tally = frameReport.parts[static_cast<std::size_t>(part)];
  const double own = ms(tally.ownMicroseconds);
  if (tally.frames == 0)
    return formattedText("%8u %8s %8s %8s %8s %8s %10.3f  %s\n", 0u, "-", "-", "-", "-", "-", own,
                         tally.name.c_str());
  std::vector<std::uint32_t> times = partTimes(part);
  const FrameTimeSummary t = summarise(times, tally.beyond, tally.worst);
  return formattedText("%8u %8.3f %8.3f %8.3f %8.3f %8.2f %10.3f  %s\n", tally.frames,
                       ms(t.median), ms(t.p95), ms(t.p99), ms(t.worst),
                       rate(tally.frames, tally.frameMicroseconds), own, tally.name.c_str());
}

}  // namespace

void startFrameReport(PartDispatcher& parts, std::size_t capacity) {
  auto& s = frameReport;
  const MicrosecondClock clock = s.clock;
  s = FrameReportState{};
  s.clock = clock;
  if (capacity == 0) {
    const double seconds = std::max(0.0f, parts.totalTime - parts.startTime);
    const double wanted = std::ceil(seconds * kReportFramesPerSecond);
    capacity = std::clamp(static_cast<std::size_t>(std::min(wanted, 1e12)), kReportMinFrames,
                          kReportMaxFrames);
  }
  s.times.assign(capacity, 0);
  s.parts.resize(parts.parts.size());
  for (std::size_t i = 0; i < parts.parts.size(); ++i) s.parts[i].name = parts.parts[i]->name;
  s.runs.reserve(parts.parts.size() + kSpareRuns);
  s.started = true;
  parts.observer = observePart;
}

void frameReportProjectReadAgain(const PartDispatcher& parts) {
  auto& s = frameReport;
  if (!s.started) return;
  s.readAgainAfter.push_back(s.frames + (s.frameOpen ? 1 : 0));
  s.partsBefore.push_back(s.parts.size());
  s.projectBase = s.parts.size();
  s.parts.resize(s.projectBase + parts.parts.size());
  for (std::size_t i = 0; i < parts.parts.size(); ++i)
    s.parts[s.projectBase + i].name = parts.parts[i]->name;
}

bool frameReportStarted() { return frameReport.started; }

void frameReportFrameStarts() {
  auto& s = frameReport;
  if (!s.started) return;
  const std::int64_t t = now();
  if (s.frameOpen)
    endFrame(static_cast<std::uint32_t>(std::clamp<std::int64_t>(t - s.frameStart, 0, UINT32_MAX)));
  s.frameStart = t;
  s.frameOpen = true;
}

std::string frameReportText() {
  auto& s = frameReport;
  if (!s.started) return {};
  std::vector<std::uint32_t> times = bufferedTimes();
  const FrameTimeSummary all = summarise(times, s.beyond, s.worst);
  std::string text;
  text += formattedText("frame-time report: %llu frames in %.3f ms, %.2f fps\n",
                        static_cast<unsigned long long>(s.frames), ms(s.totalMicroseconds),
                        rate(s.frames, s.totalMicroseconds));
  text += formattedText("frame time: median %.3f ms, p95 %.3f ms, p99 %.3f ms, worst %.3f ms\n",
                        ms(all.median), ms(all.p95), ms(all.p99), ms(all.worst));
  if (all.binned)
    text += formattedText("(the buffer held %zu of the frames: percentiles are taken from bins "
                          "at most 0.8 %% wide)\n",
                          s.times.size());
  text += "per part: the frames it ran in, their times (ms) and rate, and the time (ms) inside "
          "its functions\n";
  text += formattedText("%8s %8s %8s %8s %8s %8s %10s  %s\n", "frames", "median", "p95", "p99",
                        "worst", "fps", "own", "part");
  std::size_t reading = 0;
  for (std::size_t i = 0; i < s.parts.size(); ++i) {
    if (reading < s.partsBefore.size() && i == s.partsBefore[reading])
      text += formattedText("(the project read again after frame %llu: its parts)\n",
                            static_cast<unsigned long long>(s.readAgainAfter[reading++]));
    text += partLine(static_cast<int>(i));
  }
  text += formattedText("%8s %8s %8s %8s %8s %8s %10.3f  %s\n", "", "", "", "", "", "",
                        ms(s.outsideMicroseconds),
                        "(outside the parts: clock, overlay, buffer swap)");
  return text;
}

void writeFrameReport() {
  if (!frameReport.started) return;
  const std::string text = frameReportText();
  demoLog("%s", text.c_str());
  if (batchMode()) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
}

void setFrameReportClock(MicrosecondClock clock) { frameReport.clock = clock; }

void frameReportReset() { frameReport = FrameReportState{}; }
