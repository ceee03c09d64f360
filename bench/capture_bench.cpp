// What a capture adds to each frame, at 1280 x 720 and 1920 x 1080: reading the picture back
// from the offscreen framebuffer, and compressing it into a PNG file (on one thread; a capture
// runs up to four such writes at once). The picture is made like the show's: a dark nebula of
// smooth gradients with a faint grain, sprinkled with bright stars.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/report.h"
#include "platform/png_writer.h"
#include "shell/offscreen.h"
#include "shell/window.h"

namespace {

std::vector<std::uint8_t> showLikePicture(int width, int height) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      const double cloud = 0.5 + 0.5 * std::sin(x * 0.007 + std::cos(y * 0.011) * 2.0);
      const int grain = demoRand() % 6;
      p[0] = static_cast<std::uint8_t>(20 + 40 * cloud + grain);
      p[1] = static_cast<std::uint8_t>(8 + 12 * cloud + grain);
      p[2] = static_cast<std::uint8_t>(30 + 50 * cloud + grain);
      if (demoRand() % 500 == 0) p[0] = p[1] = p[2] = 255;
    }
  return rgb;
}

bool haveContext(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display for an OpenGL context");
    return false;
  }
  if (!glutGet(GLUT_INIT_STATE)) {
    static int argc = 1;
    static char program[] = "";
    static char* argv[] = {program, nullptr};
    setBatchMode(true);
    openWindow(64, 64, 32, false, &argc, argv);
  }
  return true;
}

void BM_CaptureReadPixels(benchmark::State& state) {
  if (!haveContext(state)) return;
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::string error;
  if (!openOffscreenTarget(width, height, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  glClearColor(0.2f, 0.1f, 0.3f, 1.0f);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);  // a new frame each time, as in a capture
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
  closeOffscreenTarget();
}

void BM_CapturePngWrite(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const std::vector<std::uint8_t> picture = showLikePicture(width, height);
  char pattern[] = "/tmp/zunbench-capture-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  const std::string path = (folder / "frame.png").string();
  PngWriter writer;
  for (auto _ : state)
    if (!pngWrite(writer, path.c_str(), picture.data(), width, height))
      state.SkipWithError(writer.error.c_str());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_CaptureReadPixels)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CapturePngWrite)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
