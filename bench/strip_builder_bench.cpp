// The strip builder on grids of 1 000, 10 000 and 50 000 faces, in the row order an exporter
// writes them, and with the faces shuffled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "bench/grid_mesh.h"
#include "scene/strip_builder.h"

namespace {

// About `faces` faces: a grid of cells two faces each, twice as wide as high.
void makeGrid(Mesh& mesh, int faces, bool shuffled) {
  int h = 1;
  while (2 * (2 * (h + 1)) * (h + 1) <= faces) ++h;
  const int w = faces / (2 * h);
  for (int j = 0; j <= h; ++j)
    for (int i = 0; i <= w; ++i) {
      Vertex v;
      v.position = Vector(static_cast<float>(i), 0, static_cast<float>(j));
      mesh.vertices.push_back(v);
    }
  addGridFaces(mesh, w, h);
  if (shuffled) std::shuffle(mesh.faces.begin(), mesh.faces.end(), std::mt19937(7));
}

void BM_BuildMeshStrips(benchmark::State& state) {
  Mesh mesh;
  makeGrid(mesh, static_cast<int>(state.range(0)), state.range(1) != 0);
  std::size_t fans = 0;
  for (auto _ : state) {
    StripData data = buildMeshStrips(mesh);
    fans = data.fans.size();
    benchmark::DoNotOptimize(data.fans.data());
  }
  state.counters["faces"] = static_cast<double>(mesh.faces.size());
  state.counters["fans"] = static_cast<double>(fans);
}
BENCHMARK(BM_BuildMeshStrips)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->ArgNames({"faces", "shuffled"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
