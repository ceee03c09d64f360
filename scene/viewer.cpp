/*
 * Moves a camera along its tracks and turns its position and target into a view matrix. Tracks are
 * copied in when set; each computed frame samples them first, then derives the viewing direction,
 * the right and down vectors and finally the matrix from the sampled points.
 */
#include "scene/viewer.h"

#include <cmath>
#include <numbers>

#include "base/report.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void requirePositionTrack(const Animation& track) {
  if (track.type != kTrackPosition) demoError("Viewer supports only position keys");
}

Vector trackPoint(const Animation& track, float time) {
  // Where the track's matrix takes the origin is the position at that time.
  return track.getMatrix(time).transform(Vector(0, 0, 0));
}

}  // namespace

Viewer::~Viewer() { demoLog("  destroying viewer\n"); }

void Viewer::setPositionTrack(const Animation& track) {
  requirePositionTrack(track);
  if (positionTrack) demoError("Viewer: duplicated animations of type position");
  positionTrack = std::make_unique<Animation>(track);
}

void Viewer::setTargetTrack(const Animation& track) {
  requirePositionTrack(track);
  if (targetTrack) demoError("Viewer: duplicated target animation of type position");
  targetTrack = std::make_unique<Animation>(track);
}

void Viewer::setPlayMode(float duration, std::uint8_t loop) {
  for (Animation* track : {positionTrack.get(), targetTrack.get()})
    if (track) {
      track->duration = duration;
      track->loop = loop;
    }
}

Matrix viewMatrixAlong(const Vector& position, const Vector& d, float roll) {
  const float h = std::sqrt(d.x * d.x + d.z * d.z);
  float yaw = kPi, pitch = 0.0f;
  // Skipped for a vertical direction, where h is 0 and both divisions would fail.
  if (d.x != 0.0f || d.z != 0.0f) {
    float a = std::acos(d.z / h);
    // acos gives only 0 to pi, so the sign of d.x picks the side: d = (1, 0, 0) gives 3/2 pi, d =
    // (0, 0, -1) gives 0.
    yaw = d.x > 0.0f ? a + kPi : -a + kPi;
    pitch = std::atan(d.y / h);
  }
  // The translation acts first, then yaw, pitch and roll.
  Matrix view = translationMatrix(-position);
  view = view.mul(rotationMatrix(Vector(0, 1, 0), yaw));
  view = view.mul(rotationMatrix(Vector(1, 0, 0), pitch));
  view = view.mul(rotationMatrix(Vector(0, 0, 1), roll));
  return view;
}

Matrix Viewer::computeViewMatrix(float time) {
  // Without a track, the value set by code stays.
  if (positionTrack) position = trackPoint(*positionTrack, time);
  if (targetTrack) target = trackPoint(*targetTrack, time);
  const Vector d = target - position;
  // For d = (0, 0, -1) this gives right (1, 0, 0) and down (0, -1, 0). Roll does not enter them,
  // and a vertical d leaves both zero.
  right = cross(d, Vector(0, 1, 0));
  down = cross(d, right);
  right.normalize();
  down.normalize();
  return viewMatrixAlong(position, d, roll);
}

std::vector<std::unique_ptr<Viewer>> allocViewers(int n) {
  std::vector<std::unique_ptr<Viewer>> list;
  for (int i = 0; i < n; ++i) list.push_back(std::make_unique<Viewer>());
  return list;
}
