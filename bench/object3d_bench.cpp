// World matrices and tracks as the renderer asks for them every frame: an object with smooth
// scale, rotation and position tracks, and a rotation track of 100 keys (one matrix per passed
// key).
#include <benchmark/benchmark.h>

#include <cmath>

#include "scene/object3d.h"

namespace {

Animation smoothTrack(std::uint8_t type, int keys) {
  Animation track;
  track.type = type;
  track.allocKeys(keys);
  for (int i = 0; i < keys; ++i) {
    const float f = static_cast<float>(i);
    track.insertKey(f * 10, 1 + 0.1f * std::sin(f), 0.5f + std::cos(f), 2 + f, 0.05f * f);
  }
  track.length = static_cast<float>((keys - 1) * 10);
  track.loop = 1;
  return track;
}

void BM_WorldMatrixThreeSmoothTracks(benchmark::State& state) {
  Object3D object;
  object.position = Vector(1, 2, 3);
  object.addAnimation(smoothTrack(kTrackScale, 8));
  object.addAnimation(smoothTrack(kTrackRotation, 8));
  object.addAnimation(smoothTrack(kTrackPosition, 8));
  object.setPlayMode(10, 1);
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(object.getWorldMatrix(t));
    t += 0.013f;
  }
}
BENCHMARK(BM_WorldMatrixThreeSmoothTracks);

void BM_RotationTrack100Keys(benchmark::State& state) {
  Animation track = smoothTrack(kTrackRotation, 100);
  track.smooth = static_cast<std::uint8_t>(state.range(0));
  track.duration = 10;
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.getMatrix(t));
    t += 0.0131f;
  }
}
BENCHMARK(BM_RotationTrack100Keys)->Arg(0)->Arg(1);

}  // namespace
