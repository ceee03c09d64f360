#include "render/particle_system.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/random.h"
#include "base/report.h"
#include "render/flares.h"
#include "scene/light.h"
#include "scene/mesh.h"

namespace {

struct ParticleState {
  std::vector<std::unique_ptr<ParticleSystem>> systems;  // made by allocParticleSystems
};

ParticleState particleState;

// One draw of the generator spread over [-v, v).
float randomSpread(float v) { return static_cast<float>(demoRand() % 10000 - 5000) / 5000.0f * v; }

// Three draws, the first for z.
Vector randomVector(float v) {
  const float z = randomSpread(v);
  const float y = randomSpread(v);
  const float x = randomSpread(v);
  return Vector(x, y, z);
}

bool isMesh(const Object3D& object) {
  return object.type == kObjectMesh || object.type == kObjectFluid;
}

bool isLight(const Object3D& object) {
  return object.type == kObjectLight || object.type == kObjectVolLight;
}

}  // namespace

void ParticleSystem::addShape(Object3D* shape) {
  if (shapeCount >= kMaxParticleShapes) demoError("no more than 8 shapes allowed!");
  shapes[shapeCount++] = shape;
}

void ParticleSystem::updateParticles(float time, float dt) {
  const float f = fadeInTime;
  for (Particle& p : particles) {
    if (!p.live) continue;
    p.position += p.velocity * dt;  // with the velocity before this frame's change
    p.velocity += gravity * dt;
    p.angle += p.spin * dt;
    if (f > 0.0f && p.deathTime - time > life - f)
      p.alpha += (peakAlpha / f) * dt;
    else
      p.alpha -= (peakAlpha / (life - f - lifeVariation)) * dt;
    if (p.deathTime <= time) {
      p.live = 0;
      --liveCount;
    }
  }
  // Particles emitted now first move in the next frame. The debt is paid whether or not the
  // maximum count let them out.
  emissionDebt += rate * dt;
  if (emissionDebt >= 1.0f) {
    emitParticles(static_cast<int>(emissionDebt), time);
    emissionDebt = std::fmod(emissionDebt, 1.0f);
  }
}

void ParticleSystem::emitParticles(int count, float time) {
  if (shapeCount == 0) demoError("cannot generate particles w/o shapes!");
  if (liveCount + count > maxCount) count = maxCount - liveCount;
  if (count <= 0) return;
  // One walk of the list per call: each new particle takes the first free record after the
  // previous one, or a new record at the end.
  std::size_t cursor = 0;
  for (int k = 0; k < count; ++k) {
    while (cursor < particles.size() && particles[cursor].live) ++cursor;
    if (cursor == particles.size()) particles.emplace_back();
    Particle& p = particles[cursor];
    p.live = 1;
    p.deathTime = time + life + randomSpread(lifeVariation);
    p.alpha = fadeInTime > 0.0f ? 0.0f : ((p.deathTime - time) / life) * peakAlpha;
    p.velocity = baseVelocity + randomVector(velocitySpread);
    const Vector offset = randomVector(positionSpread);
    if (!parent)
      p.position = basePosition + offset;
    else if (isLight(*parent))
      p.position = parent->position + offset;
    else
      p.position =
          parent->worldPosition + parent->getWorldRotation(time).transform(basePosition) + offset;
    p.shape = shapes[demoRand() % shapeCount];
    if (isMesh(*p.shape)) {
      p.axis = randomVector(1.0f);
      p.axis.normalize();
      p.angle = randomSpread(3.14159f);
      p.spin = std::fabs(randomSpread(maxSpin - minSpin)) + minSpin;
    }
  }
  liveCount += count;
}

void ParticleSystem::drawParticles(const Vector& down, const Vector& right, std::uint8_t lighting,
                                   float time, float fade) {
  glMatrixMode(GL_MODELVIEW);
  for (const Particle& p : particles) {
    if (!p.live) continue;
    const float alpha = std::clamp(p.alpha, 0.0f, 1.0f) * fade;
    if (isMesh(*p.shape)) {
      // The mesh centred on the particle and turned by its angle.
      auto& mesh = *static_cast<Mesh*>(p.shape);
      Matrix m = translationMatrix(-mesh.position)
                     .mul(rotationMatrix(p.axis, p.angle))
                     .mul(translationMatrix(p.position));
      glPushMatrix();
      glMultMatrixf(m.transposed());
      mesh.draw(lighting, time, alpha);
      glPopMatrix();
    } else if (isLight(*p.shape)) {
      auto& light = *static_cast<Light*>(p.shape);
      Matrix m = translationMatrix(p.position - light.position);
      glPushMatrix();
      glMultMatrixf(m.transposed());
      drawFlare(light, down, right, time, alpha);
      glPopMatrix();
    }
  }
}

std::vector<ParticleSystem*> allocParticleSystems(int n) {
  std::vector<ParticleSystem*> list;
  for (int i = 0; i < n; ++i) {
    particleState.systems.push_back(std::make_unique<ParticleSystem>());
    list.push_back(particleState.systems.back().get());
  }
  return list;
}

void particleSystemReset() { particleState = ParticleState{}; }
