#pragma once
// A particle system: short-lived particles, each drawn as a copy of one of up to eight shapes,
// other objects of the scene: a mesh drawn in full at the particle and turned about a random
// axis, or a light whose flare is drawn there. Sprays, smoke, sparks and debris.
//
// Randomness comes from the program's one generator, so a show played from the start makes the
// same particles every time. Records are allocated once and reused through their live flag.

#include <cstdint>
#include <vector>

#include "scene/object3d.h"
#include "scene/vector_math.h"

constexpr int kMaxParticleShapes = 8;

struct Particle {
  float deathTime = 0.0f;  // demo seconds
  Vector velocity;         // units per second
  Vector position;         // world space
  Object3D* shape = nullptr;
  Vector axis;            // unit rotation axis (mesh shapes)
  float angle = 0.0f;     // radians (mesh shapes)
  float spin = 0.0f;      // radians per second (mesh shapes)
  std::uint8_t live = 0;  // non-zero while the particle lives
  float alpha = 0.0f;     // clamped to [0, 1] only when drawn
};

struct ParticleSystem : Object3D {
  // The particle list in its order: records are appended at the end and reused, never freed
  // while the show runs.
  std::vector<Particle> particles;
  float life = 2.0f;           // seconds
  float lifeVariation = 0.5f;  // each life is life + a random value in [-variation, variation)
  Vector gravity = Vector(0, -100, 0);      // units per second squared
  Vector baseVelocity = Vector(0, 100, 0);  // units per second, before the random part
  float velocitySpread = 30.0f;             // per component, [-spread, spread)
  float positionSpread = 0.0f;              // per component, [-spread, spread)
  std::int32_t maxCount = 100;              // live particles never exceed it
  float rate = 50.0f;                       // particles per second
  Vector basePosition;  // emitter position, in the parent's frame when there is a parent
  float peakAlpha = 1.0f;
  float fadeInTime = 0.0f;  // seconds from alpha 0 to the peak; 0 or less: no fade-in
  float minSpin = -3.141f;  // radians per second
  float maxSpin = 3.141f;
  std::int32_t liveCount = 0;
  std::int8_t shapeCount = 0;
  Object3D* shapes[kMaxParticleShapes] = {};  // objects of the scene; not owned
  float emissionDebt = 0.0f;                  // fractional particles carried between frames

  ParticleSystem() { type = kObjectParticleSystem; }

  // A ninth shape is fatal.
  void addShape(Object3D* shape);
  // time: demo seconds; dt: seconds since the previous frame. Moves, ages and emits.
  void updateParticles(float time, float dt);
  // Up to count particles at demo time `time`; fatal for a system without shapes.
  void emitParticles(int count, float time);
  // down and right: the viewer's unit vectors; lighting: the scene's lighting flag; fade: the
  // viewer's fade value. Sets no texture, blending or depth state itself: the shapes do.
  void drawParticles(const Vector& down, const Vector& right, std::uint8_t lighting, float time,
                     float fade);
};

// A list of n default systems for a scene's particle system list. They live until the process
// ends (or particleSystemReset), whatever happens to the scene.
std::vector<ParticleSystem*> allocParticleSystems(int n);

// Frees every system made by allocParticleSystems; for tests.
void particleSystemReset();
