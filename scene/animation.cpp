#include "scene/animation.h"

#include <cmath>

#include "base/report.h"
#include "base/spline.h"

Animation::Animation(const Animation& source)
    : type(source.type),
      length(source.length),
      loop(source.loop),
      smooth(source.smooth),
      count(source.count) {
  auto n = static_cast<std::size_t>(count);
  x.assign(source.x.begin(), source.x.begin() + n);
  y.assign(source.y.begin(), source.y.begin() + n);
  z.assign(source.z.begin(), source.z.begin() + n);
  times.assign(source.times.begin(), source.times.begin() + n);
  if (type == kTrackRotation)
    angle.assign(source.angle.begin(), source.angle.begin() + n);
  else
    angle.assign(n, 0.0f);
}

Animation::~Animation() { demoLog("    destroying anim\n"); }

void Animation::allocKeys(std::int32_t n) {
  if (type == kTrackNoType) demoError("Animation: allocKeys() without type\n");
  auto size = static_cast<std::size_t>(n > 0 ? n : 0);
  x.assign(size, 0.0f);
  y.assign(size, 0.0f);
  z.assign(size, 0.0f);
  times.assign(size, 0.0f);
  if (type == kTrackRotation) angle.assign(size, 0.0f);
  count = 0;
}

namespace {

// Stores at index i, growing the array when a caller inserts more keys than it allocated.
void store(std::vector<float>& values, std::size_t i, float value) {
  if (values.size() <= i) values.resize(i + 1, 0.0f);
  values[i] = value;
}

}  // namespace

void Animation::insertKey(float time, float vx, float vy, float vz, float keyAngle) {
  if (type == kTrackNoType) demoError("Animation: insertKey() without type\n");
  for (std::int32_t i = 0; i < count; ++i)
    if (times[i] == time) demoError("Animation: same keyframe twice\n");
  auto i = static_cast<std::size_t>(count);
  store(x, i, vx);
  store(y, i, vy);
  store(z, i, vz);
  if (type == kTrackRotation) store(angle, i, keyAngle);
  store(times, i, time);
  ++count;
}

// Scene seconds to frames, wrapped into [0, length) when looping, else not below 0.
float Animation::keyTime(float t) const {
  float k = (length / duration) * t;
  if (loop && length > 0.0f) {
    // Adding length until k is not negative, done in one step so huge negatives cannot hang.
    if (k < 0.0f) k = std::fmod(k, length) + length;
    k = std::fmod(k, length);
  } else if (k < 0.0f) {
    k = 0.0f;
  }
  return k;
}

// The rotations of keys 0 to segment in full, then the growing rotation of the segment's end.
Matrix Animation::rotationAt(std::int32_t segment, const Vector& axis, float segmentAngle) const {
  Matrix m = unitMatrix();
  for (std::int32_t j = 0; j <= segment; ++j)
    m = m.mul(rotationMatrix(Vector(x[j], y[j], z[j]), angle[j]));
  return m.mul(rotationMatrix(axis, segmentAngle));
}

Matrix Animation::getMatrix(float t) const {
  const float k = keyTime(t);
  if (type == kTrackNoType) demoError("Animation: getMatrix() without type\n");
  if (count == 0) demoError("anim without keyframes\n");

  // Segment i runs from key i to key i + 1; at or beyond the last key the last segment ends.
  std::int32_t i = 0;
  float u = 0.0f;
  if (count == 1) {
    i = -1;
    u = 1.0f;
  } else if (k >= times[count - 1]) {
    i = count - 2;
    u = 1.0f;
  } else {
    // Before the first key (never in the show's files) the first segment is held at its start.
    for (std::int32_t j = 0; j < count - 1 && times[j] <= k; ++j) i = j;
    u = k >= times[i] ? (k - times[i]) / (times[i + 1] - times[i]) : 0.0f;
  }

  Vector v;
  float a = 0.0f;
  const bool isRotation = type == kTrackRotation;
  if (count == 1) {
    v.set(x[0], y[0], z[0]);
    if (isRotation) a = angle[0];
  } else if (count == 2 || !smooth) {
    if (isRotation) {
      v.set(x[i + 1], y[i + 1], z[i + 1]);
      a = angle[i + 1] * u;
    } else {
      v.set(x[i] + (x[i + 1] - x[i]) * u, y[i] + (y[i + 1] - y[i]) * u,
            z[i] + (z[i + 1] - z[i]) * u);
    }
  } else {
    auto n = static_cast<std::uint32_t>(count);
    v.set(calcSpline(times.data(), x.data(), n, k), calcSpline(times.data(), y.data(), n, k),
          calcSpline(times.data(), z.data(), n, k));
    if (isRotation) a = angle[i + 1] * u;
  }

  if (type == kTrackScale) return scaleMatrix(v);
  if (type == kTrackPosition) return translationMatrix(v);
  if (count == 1) return rotationMatrix(v, a);
  return rotationAt(i, v, a);
}
