#pragma once
// A scene's camera: position and target (each may follow a position track), field of view,
// far plane, roll and fade. Building the view matrix also derives the right and down vectors
// that billboards use. Not an Object3D: no name, matrices or flags.

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/animation.h"
#include "scene/vector_math.h"

struct Viewer {
  Vector position;
  Vector target;
  float fov = 90.0f;  // degrees; the renderer uses 0.75 of it
  float farPlane = 1.0e6f;
  float roll = 0.0f;  // radians, about the viewing direction
  float fade = 1.0f;  // below 0.01 the scene is not drawn; an alpha factor otherwise
  Vector down;        // unit, screen-down in world space; computed
  Vector right;       // unit, screen-right in world space; computed
  std::unique_ptr<Animation> positionTrack;  // reset() hands the position to code
  std::unique_ptr<Animation> targetTrack;

  Viewer() = default;
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;
  ~Viewer();

  // Copies of position tracks only; a second one of a kind is fatal.
  void setPositionTrack(const Animation& track);
  void setTargetTrack(const Animation& track);
  void setPlayMode(float duration, std::uint8_t loop);
  // Updates position, target, down and right, and returns the view matrix: the position goes
  // to the origin and the viewing direction to -z.
  Matrix computeViewMatrix(float time);
};

// The view matrix of a camera at `position` looking along d (any length), turned by roll
// (radians) about d: the position goes to the origin and d to -z. Straight up or down (no
// horizontal part) it looks along +z.
Matrix viewMatrixAlong(const Vector& position, const Vector& d, float roll);

// n default viewers for the scene loader.
std::vector<std::unique_ptr<Viewer>> allocViewers(int n);
