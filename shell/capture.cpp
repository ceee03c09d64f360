#include "shell/capture.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "assets/demo_clock.h"
#include "assets/sound.h"
#include "base/quit_flag.h"
#include "base/report.h"
#include "base/window_size.h"
#include "platform/audio_capture.h"
#include "platform/ffmpeg_pipe.h"
#include "platform/png_queue.h"
#include "platform/wav_writer.h"
#include "shell/capture_progress.h"
#include "shell/capture_video.h"
#include "shell/frame_loop.h"
#include "shell/offscreen.h"
#include "timeline/part_dispatcher.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSmallWindowSide = 320;    // pixels: the longer side of the window at --size
constexpr unsigned kMostPngWorkers = 4;  // each holds a frame: 6 MB at 1920 x 1080
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

// Set by the signal handler, turned into the quit flag at the next frame.
volatile std::sig_atomic_t interrupted = 0;

struct CaptureState {
  bool active = false;
  CaptureSettings settings;
  int width = 0;  // pixels of the picture
  int height = 0;
  std::vector<std::uint8_t> pixels;  // a video's frame, RGB, bottom row first
  std::vector<char> path;            // scratch for frame file names
  FfmpegProcess encoder;
  std::string workFile;  // the video's encoded frames, until the end
  // The music: frame k owns the samples from startSample + frameSample(k) on.
  bool audio = false;
  WavWriter wav;
  std::int64_t startSample = 0;
  std::vector<std::int16_t> samples;  // one frame's worth
  std::int64_t framesWritten = 0;
  std::int64_t frameCount = 0;
  // The progress line, shown only on a terminal.
  bool showProgress = false;
  Clock::time_point firstFrame;
  Clock::time_point lastProgress;
};

CaptureState capture;

std::string inFolder(const char* name) {
  return (fs::path(capture.settings.folder) / name).string();
}

void onInterrupt(int) { interrupted = 1; }

void catchInterrupts() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// "frame_" and at least six digits, ".png".
bool isFrameFile(const std::string& name) {
  constexpr std::string_view head = "frame_", tail = ".png";
  if (!name.starts_with(head) || !name.ends_with(tail)) return false;
  const std::string_view digits(name.data() + head.size(), name.size() - head.size() - tail.size());
  return digits.size() >= 6 &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What an earlier capture left here would mix with this one's frames: it goes, nothing else.
void clearEarlierCapture(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name == kCaptureAudioFile || name == kVideoWorkFile || isFrameFile(name))
      fs::remove(entry.path(), error);
  }
}

void prepareFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder))
    demoError("Cannot create capture folder %s: %s", folder.c_str(),
              error ? error.message().c_str() : "not a folder");
  if (access(folder.c_str(), W_OK) != 0)
    demoError("Cannot write into capture folder %s: %s", folder.c_str(), std::strerror(errno));
  clearEarlierCapture(folder);
}

// With --size the picture needs an offscreen framebuffer; without, one is used where there is
// one (the window's size and what covers it then never matter), else the window's back buffer.
void chooseTarget(CaptureState& s) {
  std::string error;
  const bool sized = s.settings.width > 0;
  s.width = sized ? s.settings.width : static_cast<int>(windowWidth());
  s.height = sized ? s.settings.height : static_cast<int>(windowHeight());
  if (openOffscreenTarget(s.width, s.height, error)) {
    demoLog("capture: drawing offscreen at %dx%d\n", s.width, s.height);
  } else if (sized) {
    demoError("%s", error.c_str());
  } else {
    demoLog("capture: %s; reading the window\n", error.c_str());
  }
  setWindowSize(s.width, s.height);
  glViewport(0, 0, s.width, s.height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// PNG files are written by workers while the next frames are drawn: one fewer than there are
// processors, as the drawing (and Mesa's own threads) needs one.
void startPngWorkers(CaptureState& s) {
  const unsigned processors = std::max(2u, std::thread::hardware_concurrency());
  const unsigned workers = std::min(kMostPngWorkers, processors - 1);
  pngQueueStart(s.width, s.height, static_cast<int>(workers), s.path.size());
}

void startEncoder(CaptureState& s) {
  if (s.width % 2 || s.height % 2)
    demoError("A video needs an even width and height, not %dx%d", s.width, s.height);
  const fs::path video = fs::absolute(s.settings.video);
  if (access(video.parent_path().c_str(), W_OK) != 0)
    demoError("Cannot write the video %s: %s", s.settings.video.c_str(), std::strerror(errno));
  s.pixels.resize(static_cast<std::size_t>(s.width) * s.height * 3);
  s.workFile = inFolder(kVideoWorkFile);
  const auto arguments =
      videoEncodeArguments(s.settings.container, s.width, s.height, s.settings.rate, s.workFile);
  if (ffmpegStart(s.encoder, arguments, true)) return;
  if (errno == ENOENT)
    demoError(
        "Cannot make a video: the program ffmpeg is not installed (Debian package "
        "\"ffmpeg\": apt-get install ffmpeg)");
  demoError("Cannot start ffmpeg: %s", std::strerror(errno));
}

void openAudio(CaptureState& s) {
  const CapturedAudioFormat format = capturedAudioFormat();
  s.audio = musicPlays() && format.sampleRate > 0;
  if (!s.audio) {
    std::printf("zun: the show plays without music; no %s\n", kCaptureAudioFile);
    return;
  }
  const std::string path = inFolder(kCaptureAudioFile);
  if (!wavOpen(s.wav, path.c_str(), format.sampleRate, format.channels))
    demoError("Cannot write %s: %s", path.c_str(), std::strerror(errno));
  s.startSample = std::llround(static_cast<double>(clockStartOffset()) * format.sampleRate);
  const std::int64_t mostPerFrame = frameSample(s.settings.rate, 1, format.sampleRate) + 1;
  s.samples.resize(static_cast<std::size_t>(mostPerFrame * format.channels));
}

void readPicture(const CaptureState& s, std::uint8_t* into) {
  glReadPixels(0, 0, s.width, s.height, GL_RGB, GL_UNSIGNED_BYTE, into);
}

void writePicture(CaptureState& s) {
  if (s.encoder.pid > 0) {
    readPicture(s, s.pixels.data());
    if (ffmpegWrite(s.encoder, s.pixels.data(), s.pixels.size())) return;
    const int error = errno;
    const int status = ffmpegFinish(s.encoder);
    demoError("ffmpeg ended while it was taking frame %lld (%s, exit status %d)",
              static_cast<long long>(s.framesWritten), std::strerror(error), status);
  }
  readPicture(s, pngQueueBuffer());
  std::snprintf(s.path.data(), s.path.size(), "%s/", s.settings.folder.c_str());
  const std::size_t folder = std::strlen(s.path.data());
  std::snprintf(s.path.data() + folder, s.path.size() - folder, kCaptureFrameFormat,
                static_cast<long long>(s.framesWritten));
  pngQueueWrite(s.path.data());
  std::string error;
  if (pngQueueFailed(error)) demoError("Cannot write %s", error.c_str());
}

void writeSound(CaptureState& s) {
  if (!s.audio) return;
  const std::int64_t first = frameSample(s.settings.rate, s.framesWritten, s.wav.sampleRate);
  const std::int64_t end = frameSample(s.settings.rate, s.framesWritten + 1, s.wav.sampleRate);
  const auto count = static_cast<std::size_t>(end - first);
  if (!readCapturedAudio(s.startSample + first, s.samples.data(), count))
    demoError("Cannot decode the music at sample %lld",
              static_cast<long long>(s.startSample + first));
  if (!wavAppend(s.wav, s.samples.data(), count))
    demoError("Cannot write %s: %s", inFolder(kCaptureAudioFile).c_str(), std::strerror(errno));
}

void showProgress(CaptureState& s, bool last) {
  if (!s.showProgress) return;
  const Clock::time_point now = Clock::now();
  if (!last && now - s.lastProgress < kProgressInterval) return;
  s.lastProgress = now;
  CaptureProgress p;
  p.framesWritten = s.framesWritten;
  p.frameCount = s.frameCount;
  p.demoTime = clockTime();
  p.wallSeconds = std::chrono::duration<double>(now - s.firstFrame).count();
  char line[160];
  formatCaptureProgress(p, line, sizeof line);
  std::fprintf(stderr, "\r%s\033[K%s", line, last ? "\n" : "");
}

void onFrameDrawn() {
  auto& s = capture;
  if (interrupted) setQuitFlag(1);  // this frame is still written
  if (s.framesWritten == 0) s.firstFrame = Clock::now();
  writePicture(s);
  writeSound(s);
  ++s.framesWritten;
  showProgress(s, false);
}

void finishVideo(CaptureState& s) {
  const int encoded = ffmpegFinish(s.encoder);
  if (encoded != 0)
    demoError("ffmpeg could not encode the frames (exit status %d); see its messages above",
              encoded);
  const std::string audioFile = s.audio ? inFolder(kCaptureAudioFile) : std::string();
  const int muxed =
      ffmpegRun(videoMuxArguments(s.settings.container, s.workFile, audioFile, s.settings.video));
  if (muxed != 0)
    demoError(
        "ffmpeg could not write the video %s (exit status %d); the encoded frames stay "
        "in %s",
        s.settings.video.c_str(), muxed, s.workFile.c_str());
  std::error_code ignored;
  fs::remove(s.workFile, ignored);
}

void onShowEnds() {
  auto& s = capture;
  showProgress(s, true);
  if (s.audio) wavClose(s.wav);
  std::string error;
  if (!pngQueueFinish(error)) demoError("Cannot write %s", error.c_str());
  if (s.encoder.pid > 0) finishVideo(s);
  const char* into =
      s.settings.video.empty() ? s.settings.folder.c_str() : s.settings.video.c_str();
  std::printf("zun: captured %lld frame%s (%.3f s at %.3f fps, %dx%d) into %s\n",
              static_cast<long long>(s.framesWritten), s.framesWritten == 1 ? "" : "s",
              frameSeconds(s.settings.rate, s.framesWritten), frameRateValue(s.settings.rate),
              s.width, s.height, into);
  if (s.audio)
    std::printf("zun: %s holds %llu samples at %d Hz\n", inFolder(kCaptureAudioFile).c_str(),
                static_cast<unsigned long long>(s.wav.frames), s.wav.sampleRate);
  std::fflush(stdout);
  closeOffscreenTarget();
}

// The frames from the start offset on whose time lies before the total time: the first frame
// at or after it would end the show, so the capture stops before it.
long long framesBeforeEnd(float totalTime) {
  // The estimate from the rate, then moved to where the clock's own times cross the end.
  const double span = static_cast<double>(totalTime) - clockTimeAtFrame(0);
  long long k = std::max(
      0LL, static_cast<long long>(std::ceil(span * frameRateValue(capture.settings.rate))));
  while (k > 0 && clockTimeAtFrame(k - 1) >= totalTime) --k;
  while (clockTimeAtFrame(k) < totalTime) ++k;
  return k;
}

}  // namespace

void chooseCaptureWindow(const CaptureSettings& settings, SetupChoices& choices) {
  choices.fullScreen = false;  // the options say so already; the dialog never runs
  if (settings.width <= 0) return;
  const int longer = std::max(settings.width, settings.height);
  const double scale = std::min(1.0, static_cast<double>(kSmallWindowSide) / longer);
  choices.mode.width = std::max(1, static_cast<int>(settings.width * scale));
  choices.mode.height = std::max(1, static_cast<int>(settings.height * scale));
}

void captureBegin(const CaptureSettings& settings) {
  auto& s = capture;
  s.active = true;
  s.settings = settings;
  prepareFolder(settings.folder);
  chooseTarget(s);
  s.path.resize(settings.folder.size() + 64);
  if (settings.video.empty())
    startPngWorkers(s);
  else
    startEncoder(s);
  clockUseFrameRate(settings.rate);
  soundUseAudio(&audioCaptureLibrary());
  catchInterrupts();
  // The close button ends the main loop, and the start-up then shuts the show down in order.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
}

void captureStart() {
  auto& s = capture;
  if (!s.active) return;
  s.frameCount = dispatcher() ? framesBeforeEnd(dispatcher()->totalTime) : INT_MAX;
  if (frameLimit() >= 0) s.frameCount = std::min<std::int64_t>(s.frameCount, frameLimit());
  s.frameCount = std::min<std::int64_t>(s.frameCount, INT_MAX);
  setFrameLimit(static_cast<int>(s.frameCount));
  openAudio(s);
  s.showProgress = isatty(STDERR_FILENO);
  demoLog("capture: %lld frames at %lld/%lld fps into %s\n", static_cast<long long>(s.frameCount),
          static_cast<long long>(s.settings.rate.frames),
          static_cast<long long>(s.settings.rate.seconds), s.settings.folder.c_str());
  setFrameHooks({onFrameDrawn, onShowEnds, offscreenTargetOpen()});
}

void captureReset() {
  auto& s = capture;
  if (s.audio) wavClose(s.wav);
  if (s.encoder.input >= 0) close(s.encoder.input);
  pngQueueReset();
  closeOffscreenTarget();
  s = CaptureState{};
  interrupted = 0;
}
