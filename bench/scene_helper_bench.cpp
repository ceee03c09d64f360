// SceneHelper's costliest effects in a real OpenGL context: the 16 x 16 wave grid, and the film,
// which decodes a JPEG only when the picture number changes.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "assets/pak.h"
#include "bench/heap_counter.h"
#include "base/report.h"
#include "scenes/scene_helper.h"
#include "scenes/scene_helper_textures.h"
#include "shell/window.h"
#include "tests/support/picture_fixtures.h"
#include "texture/texture.h"

namespace {

void save(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path fileOf(std::string name, const char* extension) {
  name.replace(0, 5, "data/");  // "data\\"
  return name + extension;
}

// The scene's own textures, a 256 x 256 tile and a film of two 256 x 256 pictures, in a scratch
// folder; a window for the context (shared with other benchmarks of the program).
SceneHelper* benchScene() {
  static const std::unique_ptr<SceneHelper> scene = [] {
    char pattern[] = "/tmp/zunbench-helper-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    for (const char* logo : kSceneHelperLogoTextures)
      save(root / fileOf(logo, ".bmp"), bmp24(TestImage(8, 8, Rgb{200, 0, 0})));
    for (const auto& pair : kSceneHelperWordTextures)
      for (const char* word : pair)
        save(root / fileOf(word, ".bmp"), bmp24(TestImage(8, 8, Rgb{0, 200, 0})));
    save(root / "data/tile.bmp", bmp24(TestImage(256, 256, Rgb{90, 90, 200})));
    save(root / "data/film1.jpg", jpegBytes(TestImage(256, 256, Rgb{30, 60, 90})));
    save(root / "data/film2.jpg", jpegBytes(TestImage(256, 256, Rgb{90, 60, 30})));
    std::filesystem::current_path(root);
    pakInit("zun.pak");
    if (!glutGet(GLUT_INIT_STATE)) {
      static int argc = 1;
      static char program[] = "";
      static char* argv[] = {program, nullptr};
      setBatchMode(true);
      openWindow(256, 256, 32, false, &argc, argv);
    }
    textureManagerReset();
    return std::make_unique<SceneHelper>();
  }();
  return scene.get();
}

struct Values {
  std::string name;
  std::array<float, 9> numbers{};
  std::array<void*, 9> pointers{};
  explicit Values(const char* text) : name(text) {
    pointers[0] = name.data();
    for (int i = 1; i < 9; ++i) pointers[i] = &numbers[i];
  }
};

bool haveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("no display for an OpenGL context");
  return false;
}

void BM_DrawBitmapWave(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  SceneHelper* scene = benchScene();
  SceneFunction wave = scene->findFunction("drawBitmapWave");
  Values v("data\\tile");
  v.numbers = {0, -1, -1, 2, 2, 1.5f, 0.05f, 1, 0};
  float t = 0;
  for (auto _ : state) {
    wave(scene, t += 0.02f, v.pointers.data());
    glFinish();
  }
}

// f = t x 1 picture per second: the same picture while t stays within one second, the other one
// when t jumps by a second.
void drawFilm(benchmark::State& state, float step) {
  if (!haveDisplay(state)) return;
  SceneHelper* scene = benchScene();
  SceneFunction movie = scene->findFunction("drawMovie");
  Values v("data\\film");
  v.numbers = {0, -1, -1, 2, 2, 1, 2, 1, 1};
  float t = 0.5f;
  movie(scene, t, v.pointers.data());  // the film's slot is made once, before the count
  const std::size_t before = heapAllocations();
  for (auto _ : state) {
    movie(scene, t, v.pointers.data());
    glFinish();
    t = t + step > 1.9f ? 0.5f : t + step;
  }
  // Blocks operator new gave out per call (ours and the C++ libraries'; the JPEG decoder and
  // the driver take theirs from malloc): 0 in a steady film.
  state.counters["allocations"] = benchmark::Counter(
      static_cast<double>(heapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_DrawMovieSamePicture(benchmark::State& state) { drawFilm(state, 0.0f); }
void BM_DrawMovieNewPicture(benchmark::State& state) { drawFilm(state, 1.0f); }

}  // namespace

BENCHMARK(BM_DrawBitmapWave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawMovieSamePicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawMovieNewPicture)->Unit(benchmark::kMicrosecond);
