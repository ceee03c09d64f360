// Loading textures: a 512 x 512 JPEG with its JPEG mask and a 256 x 256 8-bit BMP, read through
// the file layer and decoded as the player does (mask applied, rows bottom first); and the same
// JPEG with the upload to OpenGL when a display is there.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/pak.h"
#include "base/report.h"
#include "shell/window.h"
#include "tests/support/picture_fixtures.h"
#include "texture/texture.h"
#include "texture/texture_file.h"

namespace {

// Smooth shading with some grain, closer to a real texture than flat colour or pure noise.
TestImage shaded(int side) {
  TestImage image(side, side);
  std::uint32_t state = 7;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      state = state * 1103515245u + 12345u;
      const int grain = static_cast<int>(state >> 28);
      image.at(x, y) = Rgb{static_cast<std::uint8_t>((x * 255 / side + grain) & 0xff),
                           static_cast<std::uint8_t>((y * 255 / side + grain) & 0xff),
                           static_cast<std::uint8_t>(((x ^ y) & 0xff))};
    }
  return image;
}

void save(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The pictures in a scratch folder, which each benchmark makes its working directory.
const std::filesystem::path& benchData() {
  static const std::filesystem::path dir = [] {
    char pattern[] = "/tmp/zunbench-texture-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    save(root / "data/big.jpg", jpegBytes(shaded(512)));
    TestImage mask = shaded(512);
    save(root / "data/big_mask.jpg", jpegBytes(mask, true));
    std::vector<Rgb> palette(256);
    for (int i = 0; i < 256; ++i)
      palette[i] = Rgb{static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i)};
    std::vector<std::uint8_t> indices(256 * 256);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 7);
    save(root / "data/pal.bmp", bmp8(256, 256, palette, indices, 0));
    return root;
  }();
  std::filesystem::current_path(dir);
  pakInit("zun.pak");
  return dir;
}

void loadFile(benchmark::State& state, const char* name) {
  benchData();
  for (auto _ : state) {
    Picture picture;
    TextureFileLoad load;
    loadTextureFile(name, picture, load);
    if (load.outcome != TextureOutcome::loaded) state.SkipWithError(load.message.c_str());
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}

void BM_LoadJpeg512WithMask(benchmark::State& state) { loadFile(state, "data\\big"); }
void BM_LoadBmp256Palette(benchmark::State& state) { loadFile(state, "data\\pal"); }

void BM_LoadAndUploadJpeg512WithMask(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display for an OpenGL context");
    return;
  }
  benchData();
  static int argc = 1;
  static char program[] = "";
  static char* argv[] = {program, nullptr};
  static const bool opened = [] {
    setBatchMode(true);
    // Other benchmarks of the program may have the window open already.
    if (!glutGet(GLUT_INIT_STATE)) openWindow(64, 64, 32, false, &argc, argv);
    return true;
  }();
  benchmark::DoNotOptimize(opened);
  for (auto _ : state) {
    state.PauseTiming();
    textureManagerReset();
    state.ResumeTiming();
    benchmark::DoNotOptimize(loadTexture("data\\big", 0));
  }
}

}  // namespace

BENCHMARK(BM_LoadJpeg512WithMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmp256Palette)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndUploadJpeg512WithMask)->Unit(benchmark::kMillisecond);
