#pragma once
// The frame-time report of "Show stats": how long every frame took (monotonic clock, whole
// microseconds, from the start of one frame callback to the start of the next) and, for each
// part of the project, the frames it ran in and the time spent inside its functions. Written
// to Demo.log, and to stdout in batch mode, when the show ends. The on-screen rate lines are
// the stats overlay's business and do not use any of this.
//
// Everything is allocated by startFrameReport: a buffer for the times of the frames the
// project's length gives at a generous rate, and fixed histograms for the frames beyond it, so
// no frame allocates and none goes uncounted.

#include <cstddef>
#include <cstdint>
#include <string>

struct PartDispatcher;

// Frames of buffer per second of the project; more frames than that go into the histograms.
constexpr int kReportFramesPerSecond = 1000;
constexpr std::size_t kReportMinFrames = std::size_t{1} << 16;
constexpr std::size_t kReportMaxFrames = std::size_t{1} << 23;  // 32 MiB of times

// Sizes the records for the dispatcher's parts and its length from the start to the total time
// (capacity: frames of exact times; 0 takes the project's length at kReportFramesPerSecond,
// within the limits above) and times its parts from the next frame on.
void startFrameReport(PartDispatcher& parts, std::size_t capacity = 0);
bool frameReportStarted();

// The project was read again (its parts replaced, the time kept): its parts get rows of their
// own after the earlier ones. Allocates; nothing before startFrameReport.
void frameReportProjectReadAgain(const PartDispatcher& parts);

// At the very start of every frame callback: the previous frame ends here. Nothing until
// startFrameReport.
void frameReportFrameStarts();

// The report as text, one line per "\n"; empty before startFrameReport.
std::string frameReportText();
// Writes the report to the log and, in batch mode, to stdout; nothing before startFrameReport.
void writeFrameReport();

// Tests substitute their own clock (microseconds); null restores the monotonic clock.
using MicrosecondClock = std::int64_t (*)();
void setFrameReportClock(MicrosecondClock clock);

// Back to the state at program start; for tests.
void frameReportReset();
