// The music: how long soundInit plus soundStart take for a 3-minute Ogg Vorbis track (the
// show waits for them between the splash and the first frame), cold (a fresh process, the file
// not cached) and warm (repeated); what share of one CPU playing costs (decode thread and
// device callback); and one clockUpdate.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "assets/sound.h"
#include "base/report.h"

namespace {

constexpr int kRate = 44100;
constexpr long kTrackFrames = 180L * kRate;

// A scratch folder holding music.ogg, written once per benchmark run (takes a few seconds).
struct BenchTrack {
  std::filesystem::path dir;
  BenchTrack() {
    char pattern[] = "/tmp/zunbench-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::current_path(dir);
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open("music.ogg", SFM_WRITE, &info);
    std::vector<short> block(2 * 4096);
    for (long at = 0; at < kTrackFrames; at += 4096) {
      const long frames = std::min<long>(4096, kTrackFrames - at);
      for (long f = 0; f < frames; ++f) {
        const double t = static_cast<double>(at + f) / kRate;
        block[2 * f] = static_cast<short>(9000 * std::sin(6.283185307 * 220.0 * t));
        block[2 * f + 1] = static_cast<short>(7000 * std::sin(6.283185307 * 331.0 * t));
      }
      sf_writef_short(file, block.data(), frames);
    }
    sf_close(file);
    const int fd = open("music.ogg", O_RDONLY);
    fsync(fd);  // written back, so the cold set-up can drop its pages from the cache
    close(fd);
    setBatchMode(true);
    pakInit("zun.pak");
  }
  ~BenchTrack() {
    pakExit();
    std::filesystem::remove_all(dir);
  }
};

BenchTrack& track() {
  static BenchTrack t;
  return t;
}

void startMusic(float offset) {
  soundReset();
  clockReset();
  setNoSound(false);
  clockSetStartOffset(offset);
  soundInit("music.ogg");
  soundStart();
  clockStart();
}

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The show's own first set-up: each iteration forks a process that has not set up sound yet,
// drops the music file from the page cache, and times soundInit plus soundStart there. The
// argument is the start offset.
void BM_SoundInitAndStartCold(benchmark::State& state) {
  track();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return state.SkipWithError("no pipe");
    const pid_t child = fork();
    if (child == 0) {
      const int fd = open("music.ogg", O_RDONLY);
      posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      close(fd);
      const auto start = std::chrono::steady_clock::now();
      startMusic(static_cast<float>(state.range(0)));
      const double seconds[2] = {
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          musicPlays() ? 1.0 : 0.0};
      if (write(pipeEnds[1], seconds, sizeof seconds) != sizeof seconds) _exit(1);
      _exit(0);  // no exit handlers: the parent's window and device are not the child's
    }
    close(pipeEnds[1]);
    double seconds[2] = {0, 0};
    const bool read = ::read(pipeEnds[0], seconds, sizeof seconds) == sizeof seconds;
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    if (!read || seconds[1] != 1.0) return state.SkipWithError("the music does not play");
    state.SetIterationTime(seconds[0]);
  }
}
// Before the warm set-up, so that this process has never opened the sound output.
BENCHMARK(BM_SoundInitAndStartCold)
    ->Arg(0)
    ->Arg(90)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Set-up with the dummy driver (no sound card needed); the argument is the start offset. Warm:
// the same process sets up again and again, with the file in the page cache.
void BM_SoundInitAndStart(benchmark::State& state) {
  track();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (auto _ : state) {
    startMusic(static_cast<float>(state.range(0)));
    state.PauseTiming();
    if (!musicPlays()) state.SkipWithError("the music does not play");
    soundStop();
    state.ResumeTiming();
  }
}
// Few iterations: each untimed soundStop waits for the device thread to end.
BENCHMARK(BM_SoundInitAndStart)->Arg(0)->Arg(90)->Iterations(40)->Unit(benchmark::kMillisecond);

// Two seconds of playback in real time through the disk driver into /dev/null: CPU time of
// every thread but this sleeping one, per second of audio played.
void BM_PlaybackCpuShare(benchmark::State& state) {
  track();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  for (auto _ : state) {
    startMusic(30.0f);
    const std::uint32_t from = musicPosition();
    const double process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double main0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double others = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0 -
                          (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0);
    const double audioSeconds = (musicPosition() - from) / (kRate * 4.0);
    soundStop();
    state.counters["audio_s"] = audioSeconds;
    state.counters["cpu_share_pct"] = audioSeconds > 0 ? 100.0 * others / audioSeconds : 0.0;
  }
}
BENCHMARK(BM_PlaybackCpuShare)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame's clock update while the music plays: a position and a length query.
void BM_ClockUpdate(benchmark::State& state) {
  track();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  startMusic(0.0f);
  for (auto _ : state) {
    clockUpdate();
    benchmark::DoNotOptimize(clockTime());
  }
  soundStop();
}
BENCHMARK(BM_ClockUpdate);

}  // namespace
