// One fluid step (the renderer calls it for every visible fluid, once per frame) on the show's
// 50 x 50 grid and on a 200 x 200 grid, with a wave running. The "allocations" counter shows
// that a step allocates nothing.
#include <benchmark/benchmark.h>

#include "bench/heap_counter.h"
#include "scene/mesh.h"

namespace {

void BM_FluidStep(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  Mesh water;
  water.convertToFluid(side, side);
  water.buildArrays();
  water.push(0.5f, 0.5f, 1.0f);
  int step = 0;
  const std::size_t before = heapAllocations();
  for (auto _ : state) {
    if (++step % 64 == 0) water.push(0.3f, 0.6f, 0.5f);  // keep the surface moving
    water.animateFluid(0.02f);
    benchmark::DoNotOptimize(water.positions.data());
  }
  state.counters["allocations"] = static_cast<double>(heapAllocations() - before);
  state.counters["vertices"] = static_cast<double>(water.vertexCount);
}
BENCHMARK(BM_FluidStep)->Arg(50)->Arg(200);

}  // namespace
