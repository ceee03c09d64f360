/*
 * Samples functions of a 0 to 1 fraction into keyframe tracks, and builds cameras from two such
 * functions. Position and scale tracks share one sampler that stores absolute values, while turns
 * are stored as differences between keys. The point turn uses the same angle sign as the turn
 * tracks, so the two must change together.
 */
#include "content/tracks.h"

#include <cmath>

#include "content/shapes.h"
#include "content/texture_gen.h"

namespace {

float fractionOf(int key, int keys) { return static_cast<float>(key) / static_cast<float>(keys); }
// Multiplying before dividing puts the last key exactly on `frames`; others round down: key 1 of
// 16 over 450 frames lands on 28. `keys` must not be 0.
int frameOf(int key, int keys, int frames) { return key * frames / keys; }

AseTrack sampleVectors(AseTrackType type, bool smooth, int frames, int keys,
                       const std::function<AseVec3(float f)>& at) {
  AseTrack track{type, !smooth, {}};
  for (int k = 0; k <= keys; ++k)
    track.keys.push_back({frameOf(k, keys, frames), at(fractionOf(k, keys)), 0.0f});
  return track;
}

}  // namespace

AseTrack samplePositions(int frames, int keys, const std::function<AseVec3(float f)>& at,
                         bool smooth) {
  return sampleVectors(AseTrackType::position, smooth, frames, keys, at);
}

AseTrack sampleScales(int frames, int keys, const std::function<AseVec3(float f)>& at) {
  return sampleVectors(AseTrackType::scale, true, frames, keys, at);
}

// Rotation keys are relative: each key adds its angle to those before it.
AseTrack sampleTurn(AseVec3 axis, int frames, int keys,
                    const std::function<float(float f)>& angle) {
  AseTrack track{AseTrackType::rotation, false, {}};
  float previous = 0.0f;
  for (int k = 0; k <= keys; ++k) {
    const float now = angle(fractionOf(k, keys));
    // The first key holds angle(0) itself; totals 0, 1.5, 3 are stored as 0, 1.5, 1.5.
    track.keys.push_back({frameOf(k, keys, frames), axis, now - previous});
    previous = now;
  }
  return track;
}

AseVec3 turnedPoint(AseVec3 point, AseVec3 pivot, AseVec3 axis, float angle) {
  // Rodrigues' formula for the counter-clockwise turn by -angle.
  const float length = aseLength(axis);
  // The axis may have any length except zero, which would divide by zero here.
  const AseVec3 k = aseMul(axis, 1.0f / length);
  const AseVec3 v = aseSub(point, pivot);
  // About z, a quarter turn gives -0.25, so c = 0, s = -1 and (1, 0, 0) goes to (0, -1, 0).
  const float turns = -angle / 6.2831853f;
  const float c = cosTurns(turns), s = sinTurns(turns);
  const AseVec3 kv{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
  const float kd = k.x * v.x + k.y * v.y + k.z * v.z;
  const AseVec3 turned = aseAdd(aseAdd(aseMul(v, c), aseMul(kv, s)), aseMul(k, kd * (1.0f - c)));
  return aseAdd(pivot, turned);
}

AseCamera aseFlight(const std::string& name, float fovDegrees, float farPlane, int frames, int keys,
                    const std::function<AseVec3(float f)>& position,
                    const std::function<AseVec3(float f)>& target) {
  AseCamera camera;
  camera.name = name;
  camera.fov = fovDegrees * 3.14159265f / 180.0f;
  camera.farPlane = farPlane;
  camera.position = position(0.0f);
  camera.target = target(0.0f);
  camera.tracks.push_back(samplePositions(frames, keys, position));
  camera.targetTracks.push_back(samplePositions(frames, keys, target));
  return camera;
}
