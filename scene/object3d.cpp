/*
 * Builds an object's world matrix from its node placement, tracks and parent, or from moves made
 * by code. Such moves collect in localMatrix: reset clears them, translate, rotate and scale add
 * to them and set dirty, and getWorldMatrix keeps them while the object has neither tracks nor the
 * skeleton flag. Otherwise it builds localMatrix anew and the moves are lost.
 */
#include "scene/object3d.h"

#include "base/report.h"
#include "base/text.h"

void Object3D::setName(const char* objectName) { copyName(name, objectName); }

// A fixed time of 0 counts and holds the tracks at time 0; the default of -1 lets the caller's
// time through.
float Object3D::trackTime(float time) const { return fixedTime >= 0.0f ? fixedTime : time; }

Animation* Object3D::track(std::uint8_t trackType) const {
  if (!tracks || trackType > kTrackPosition) return nullptr;
  return (*tracks)[trackType].get();
}

// Scale, rotation, position; without a position track the node placement takes its place.
void Object3D::applyTracks(float t) {
  if (tracks)
    for (const auto& slot : *tracks)
      if (slot) applyMatrix(slot->getMatrix(t));
  if (!track(kTrackPosition)) {
    Matrix placement = translationMatrix(position);
    placement.mulAssign(nodeMatrix);
    applyMatrix(placement);
  }
}

Matrix Object3D::getWorldMatrix(float time) {
  const float t = trackTime(time);
  currentPosition = position;
  if (flags & kFlagSkeleton) {
    localMatrix = translationMatrix(-position);
    applyTracks(t);
    if (parent) {
      applyMatrix(translationMatrix(position));
      // The parent gets the caller's time, not t, so this object's fixedTime does not reach it.
      applyMatrix(parent->getWorldMatrix(time));
    }
    return localMatrix;
  }
  if (tracks) {
    localMatrix = translationMatrix(-position);
    applyMatrix(nodeMatrix);
    applyTracks(t);
  } else if (!dirty) {
    localMatrix = unitMatrix();
  }
  if (parent) applyMatrix(parent->getWorldMatrix(time));
  worldPosition = localMatrix.transform(position);
  return localMatrix;
}

Matrix Object3D::getWorldRotation(float time) const {
  Matrix r = nodeMatrix;
  if (Animation* rotation = track(kTrackRotation))
    r.mulAssign(rotation->getMatrix(trackTime(time)));
  if (parent) r = r.mul(parent->getWorldRotation(time));
  return r;
}

Vector Object3D::getWorldPosition(float time) { return getWorldMatrix(time).transform(position); }

void Object3D::addAnimation(const Animation& source) {
  if (!tracks) tracks = std::make_unique<TrackSlots>();
  if (source.type > kTrackPosition)
    demoError("Object3D %s: addAnimation called with unknown type\n", name);
  auto& slot = (*tracks)[source.type];
  if (slot) {
    static const char* const kinds[] = {"scale", "rotation", "position"};
    demoError("Object3D %s: duplicated animation of type %s\n", name, kinds[source.type]);
  }
  slot = std::make_unique<Animation>(source);
}

void Object3D::removeAnimation(std::uint8_t trackType) {
  if (!tracks || trackType > kTrackPosition || !(*tracks)[trackType]) return;
  (*tracks)[trackType].reset();
  // The slot array goes with its last track, because while it exists getWorldMatrix rebuilds
  // localMatrix and hand-made moves have no effect.
  for (const auto& slot : *tracks)
    if (slot) return;
  tracks.reset();
}

void Object3D::setPlayMode(float duration, std::uint8_t loop) {
  if (!tracks) return;
  for (const auto& slot : *tracks)
    if (slot) {
      slot->duration = duration;
      slot->loop = loop;
    }
}

void Object3D::reset() {
  currentPosition = position;
  dirty = 0;
  localMatrix = unitMatrix();
}

void Object3D::translate(const Vector& v) {
  applyMatrix(translationMatrix(v));
  // Later rotations and scalings then centre on the moved place.
  currentPosition += v;
  dirty = 1;
}

// The centre goes to the origin, m acts, and the centre goes back, so the centre itself stays put.
// With the centre at x = 2, scaling by 2 takes x = 3 to 1, then 2, then 4.
void Object3D::applyAboutCurrentPosition(const Matrix& m) {
  applyMatrix(translationMatrix(-currentPosition));
  applyMatrix(m);
  applyMatrix(translationMatrix(currentPosition));
  dirty = 1;
}

void Object3D::rotate(const Vector& axis, float angle) {
  applyAboutCurrentPosition(rotationMatrix(axis, angle));
}

void Object3D::scale(const Vector& v) { applyAboutCurrentPosition(scaleMatrix(v)); }
