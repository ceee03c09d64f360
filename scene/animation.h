#pragma once
// One keyframe track of an object: scale, rotation or position over time. Keys are stored in
// frames; length and duration map scene seconds onto them. Rotation keys are relative
// rotations (axis and angle) that accumulate key by key.

#include <cstdint>
#include <vector>

#include "scene/vector_math.h"

constexpr std::uint8_t kTrackScale = 0;
constexpr std::uint8_t kTrackRotation = 1;
constexpr std::uint8_t kTrackPosition = 2;
constexpr std::uint8_t kTrackNoType = 100;

struct Animation {
  std::uint8_t type = kTrackNoType;
  float length = 0.0f;  // frame of the last key; the loop period
  std::uint8_t loop = 0;
  std::uint8_t smooth = 1;     // with 3 keys or more: natural cubic spline through x, y, z
  float duration = 1.0f;       // seconds in which frames 0 to length play once
  std::vector<float> x, y, z;  // scale factors, rotation axis or position
  std::vector<float> angle;    // rotation keys only; radians
  std::vector<float> times;    // frames, ascending
  std::int32_t count = 0;

  Animation() = default;
  // The copy objects store: keys, type, length, loop and smooth; duration starts again at 1.0.
  Animation(const Animation& source);
  Animation& operator=(const Animation&) = delete;
  ~Animation();

  void allocKeys(std::int32_t n);
  // Appends a key; the caller inserts in ascending time. A time already present is fatal.
  void insertKey(float time, float vx, float vy, float vz, float keyAngle = 0.0f);
  Matrix getMatrix(float t) const;

 private:
  float keyTime(float t) const;
  Matrix rotationAt(std::int32_t segment, const Vector& axis, float segmentAngle) const;
};
