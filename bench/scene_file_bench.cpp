// Scene files: a generated ASE of about 40 MB (eight spheres of 14 852 vertices, 29 700 faces
// and 15 251 texture vertices each) parsed by our reader and by libassimp in the same run, and
// the same scene loaded from its twin. MB/s are of the text (the twin load counts the same
// bytes, so the rates compare directly). peak_MB: the largest heap in use during one load
// above what was live before it, from a counting operator new (bench/heap_counter.cpp). Our
// reader maps a loose file into memory instead of reading it (text_MB, or the twin's
// compressed size, beside the heap); libassimp reads it onto the heap.

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "assets/pak.h"
#include "assets/zip_stream.h"
#include "base/report.h"
#include "bench/heap_counter.h"
#include "content/ase_writer.h"
#include "scene/scene.h"
#include "scenefile/scene_loader.h"
#include "texture/texture.h"

namespace fs = std::filesystem;

namespace {

struct BigScene {
  fs::path folder;
  std::uintmax_t textBytes = 0;

  BigScene() {
    setBatchMode(true);
    folder = fs::temp_directory_path() / ("zunbench-scene-" + std::to_string(getpid()));
    fs::create_directories(folder / "data");
    AseScene scene;
    scene.comment = "zunbench big scene";
    scene.materials.emplace_back();
    for (int i = 0; i < 8; ++i) {
      AseMesh& sphere = scene.meshes.emplace_back(
          aseSphere("Sphere" + std::to_string(i), 50, 100, 150, {120.0f * i, 0, 0}));
      sphere.material = 0;
    }
    writeAseFile(scene, (folder / "data" / "big.ase").string());
    textBytes = fs::file_size(folder / "data" / "big.ase");
    fs::current_path(folder);
    pakInit("zun.pak");
    Scene converted;
    loadSceneText("data\\big.ase", &converted, "data\\big.kv3");
  }
  ~BigScene() {
    pakExit();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

BigScene& bigScene() {
  static BigScene scene;
  return scene;
}

template <typename Load>
void measure(benchmark::State& state, Load load) {
  const BigScene& big = bigScene();
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = heapLive();
    heapCountReset();
    load();
    peak = std::max(peak, heapPeak() - before);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * big.textBytes));
  state.counters["text_MB"] = static_cast<double>(big.textBytes) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}

void BM_SceneTextOurs(benchmark::State& state) {
  measure(state, [] {
    auto scene = std::make_unique<Scene>();
    loadSceneText("data\\big.ase", scene.get());
    benchmark::DoNotOptimize(scene->meshes->size());
  });
}

void BM_SceneTextAssimp(benchmark::State& state) {
  measure(state, [] {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile("data/big.ase", 0);
    if (!scene) std::abort();
    benchmark::DoNotOptimize(scene->mNumMeshes);
  });
}

void BM_SceneTwin(benchmark::State& state) {
  measure(state, [] {
    auto scene = std::make_unique<Scene>();
    loadSceneTwin("data\\big.kv3", scene.get());
    benchmark::DoNotOptimize(scene->meshes->size());
  });
}

// The part of a twin load that is the compressed stream alone: reading and inflating it.
void BM_SceneTwinInflateOnly(benchmark::State& state) {
  measure(state, [] {
    std::vector<std::uint8_t> stream;
    std::string failure;
    if (zipLoad("data\\big.kv3", stream, failure) != ZipLoad::ok) std::abort();
    benchmark::DoNotOptimize(stream.data());
  });
}

}  // namespace

BENCHMARK(BM_SceneTextOurs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SceneTextAssimp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SceneTwin)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SceneTwinInflateOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
