#pragma once
// A light: an OpenGL point or spot light for its scene's meshes, and a flare, one or two
// textured squares at its position turned toward the camera (drawn by render/flares.h). Glows, smoke puffs, shines and
// the vector balls of the end scroller are all lights with flares.

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/animation.h"
#include "scene/object3d.h"
#include "scene/vector_math.h"

constexpr int kFlareTextureSize = 32;
constexpr std::uint8_t kFlareBall = 12;  // flare type of the solid vector-ball sprite

struct Light : Object3D {
  Vector direction;            // spot direction; target - position when a target track exists
  float range = -1.0f;         // 0 or less: no distance attenuation; else full intensity there
  float intensity = 1.0f;      // also scales the flare
  float flareStrength = 1.0f;  // 0: no main flare; negative: the flare darkens
  float flareSize = 1.0f;      // half the edge of the flare squares, world units
  float color[3] = {1, 1, 1};
  std::uint8_t active = 0;  // takes part in OpenGL lighting (at most 8 per scene)
  std::uint8_t glow = 0;    // draw the coloured glow square
  std::uint8_t spot = 0;
  float coneAngle = 45.0f;     // full opening angle, degrees
  std::uint8_t flareType = 0;  // kFlareBall or a normal flare
  char flareTexture[kFlareTextureSize] = "data\\flare_normal";
  std::unique_ptr<Animation> targetTrack;

  Light() { type = kObjectLight; }
  ~Light();

  // A copy of a position track for the target; any other kind is fatal.
  void setTargetTrack(const Animation& track);
  void setPlayMode(float duration, std::uint8_t loop);
  void updateFromTracks(float time);
  // Enables GL_LIGHT0 + slot with this light's colour, position, attenuation and spot cone.
  // The position is taken through the current model-view matrix (the view matrix).
  void applyToGL(int slot) const;
};

// 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white; 0 dark. The glow of index i
// uses the texture "data\Light<i>", the handle of "data\Light1" plus i - 1.
int colorIndex(const Light& light);

// A light list owns lights of both kinds. A volumetric light is a bigger record that its own
// code destroys; that code registers its destroyer here.
using LightDestroyer = void (*)(Light* light);
void setVolLightDestroyer(LightDestroyer destroyer);
struct LightDelete {
  void operator()(Light* light) const;
};
using LightPtr = std::unique_ptr<Light, LightDelete>;

// n default lights for the scene loader.
std::vector<LightPtr> allocLights(int n);

// Back to the state at program start; for tests.
void lightReset();
