// The per-frame deformers on a 10 000-vertex mesh: twist (one rotation matrix per vertex) and
// wobble (three sines per vertex, then the normals of every face).
#include <benchmark/benchmark.h>

#include "bench/grid_mesh.h"
#include "scene/mesh.h"

namespace {

float benchTime = 0;
float benchClock() { return benchTime; }

// A 100 x 100 grid of vertices with two triangles per cell.
void makeGrid(Mesh& mesh) {
  constexpr int kSide = 100;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      Vertex v;
      v.position = Vector(static_cast<float>(i), 0.1f * static_cast<float>((i * j) % 7),
                          static_cast<float>(j));
      v.normal = Vector(0, 1, 0);
      mesh.vertices.push_back(v);
    }
  addGridFaces(mesh, kSide - 1, kSide - 1);
  mesh.position = Vector(50, 0, 50);
  mesh.buildArrays();
}

void BM_Twist10000(benchmark::State& state) {
  setDemoTimeSource(benchClock);
  Mesh mesh;
  makeGrid(mesh);
  for (auto _ : state) {
    benchTime += 1;  // a new frame each time: every twist starts from the records
    mesh.twist(Vector(0, 1, 0), Vector(1, 0, 0), 0.7f);
    benchmark::DoNotOptimize(mesh.positions.data());
  }
  setDemoTimeSource(nullptr);
}
BENCHMARK(BM_Twist10000);

void BM_Wobble10000(benchmark::State& state) {
  setDemoTimeSource(benchClock);
  Mesh mesh;
  makeGrid(mesh);
  float phase = 0;
  for (auto _ : state) {
    benchTime += 1;
    mesh.wobble(phase, phase * 2, phase * 3, 0.8f, 1, 2, 3);
    phase += 0.01f;
    benchmark::DoNotOptimize(mesh.normals.data());
  }
  setDemoTimeSource(nullptr);
}
BENCHMARK(BM_Wobble10000);

}  // namespace
