#pragma once
// The header of every placed scene object (meshes, fluids, lights, fogs, particle systems):
// name, node placement, parent, up to three tracks, and the matrices that the world-matrix
// computation leaves behind. There are no virtual functions: the type byte says what it is.

#include <array>
#include <cstdint>
#include <memory>

#include "scene/animation.h"
#include "scene/vector_math.h"

constexpr int kObjectNameSize = 32;

constexpr std::int8_t kObjectPlain = -1;
constexpr std::int8_t kObjectMesh = 0;
constexpr std::int8_t kObjectLight = 1;
constexpr std::int8_t kObjectFog = 3;
constexpr std::int8_t kObjectFluid = 4;
constexpr std::int8_t kObjectParticleSystem = 5;
constexpr std::int8_t kObjectVolLight = 6;

constexpr std::uint8_t kFlagSkeleton = 1;  // world matrix built about the object's own position
constexpr std::uint8_t kFlagHidden = 2;    // not drawn

// Slot 0 scale, slot 1 rotation, slot 2 position (the track types).
using TrackSlots = std::array<std::unique_ptr<Animation>, 3>;

struct Object3D {
  char name[kObjectNameSize] = {};
  Vector position;                   // world space; a mesh's pivot
  Matrix nodeMatrix = unitMatrix();  // orientation from the scene file
  Object3D* parent = nullptr;        // not owned; its world matrix follows this object's
  std::uint8_t flags = 0;
  std::int8_t type = kObjectPlain;
  std::unique_ptr<TrackSlots> tracks;  // exists from the first addAnimation on
  Matrix localMatrix = unitMatrix();   // hand-made transform, then the last world matrix
  Vector worldPosition;                // position through the last world matrix
  Vector currentPosition;              // centre of hand-made rotation and scaling
  float fixedTime = -1.0f;             // 0 or more: tracks run at this time, not the scene's
  std::uint8_t dirty = 0;              // localMatrix holds a hand-made transform

  Object3D() = default;
  Object3D(const Object3D&) = delete;
  Object3D& operator=(const Object3D&) = delete;

  void setName(const char* objectName);

  Matrix getWorldMatrix(float time);
  Matrix getWorldRotation(float time) const;
  Vector getWorldPosition(float time);
  Vector getPosition() const { return worldPosition; }

  // Stores a copy in the slot of the track's type; unknown or occupied slots are fatal.
  void addAnimation(const Animation& track);
  void removeAnimation(std::uint8_t trackType);
  // Drops every track and the slot array: the object then follows code only.
  void dropTracks() { tracks.reset(); }
  Animation* track(std::uint8_t trackType) const;

  void setPlayMode(float duration, std::uint8_t loop);
  void setFixedTime(float t) { fixedTime = t; }

  void reset();
  void translate(const Vector& v);
  void rotate(const Vector& axis, float angle);
  void scale(const Vector& v);
  // localMatrix becomes m * localMatrix: m acts after everything already there.
  void applyMatrix(const Matrix& m) { localMatrix = localMatrix.mul(m); }

 private:
  float trackTime(float time) const;
  void applyTracks(float t);
  void applyAboutCurrentPosition(const Matrix& m);
};
