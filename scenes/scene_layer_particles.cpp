// SceneLayerParticles: a cloud of shining flares streaming out of one light.

#include <cstddef>
#include <cstdint>

#include "base/text.h"
#include "render/particle_system.h"
#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/viewer.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_layers.h"

namespace {

constexpr const char* kSceneFile = "data\\layer_particles";
constexpr const char* kShapeName = "omni01";
constexpr const char* kShineFlare = "data\\flare_shine";
// Records taken at start-up, so that frames allocate nothing while the cloud grows; a project
// that asks for more still gets them.
constexpr std::size_t kParticleRecords = 256;

const char* const kObjects[] = {kShapeName};

ParticleSystem& cloud(Scene* scene) { return *scene->particleSystems->front(); }

// p0 fade, p1 rate (particles per second; its whole part is the maximum count), p2 velocity
// spread and p3 to p5 base velocity (units per second), p6 position spread (units).
void animate(Scene* scene, float t, void** p) {
  firstViewer(*scene).fade = numberParam(p, 0);
  ParticleSystem& system = cloud(scene);
  system.rate = numberParam(p, 1);
  system.maxCount = static_cast<std::int32_t>(numberParam(p, 1));
  system.velocitySpread = numberParam(p, 2);
  system.baseVelocity = Vector(numberParam(p, 3), numberParam(p, 4), numberParam(p, 5));
  system.positionSpread = numberParam(p, 6);
  renderScene(*scene, t);
}

// The flare texture of the first light, so of the light itself and of every particle, from the
// next flare drawn on. A name longer than the field's 31 characters is cut.
void loadFlare(Scene* scene, float, void** p) {
  copyName(firstLight(*scene).flareTexture, textParam(p, 0));
}

const SceneFunctionEntry kFunctions[] = {
    {"animate", animate, 7},
    {"loadFlare", loadFlare, 1},
};

}  // namespace

const SceneTable kSceneLayerParticlesTable = {"SceneLayerParticles",
                                              kFunctions,
                                              constructSceneAs<SceneLayerParticles>,
                                              destroySceneAs<SceneLayerParticles>,
                                              {kSceneFile, kObjects, 1, 1, 0}};

SceneLayerParticles::SceneLayerParticles() {
  startLayerScene(*this, kSceneLayerParticlesTable);
  Light& shine = firstLight(*this);
  shine.intensity = 0.0f;
  shine.flareStrength = 1.0f;
  shine.flareSize = 5.0f;
  shine.glow = 0;
  copyName(shine.flareTexture, kShineFlare);
  firstViewer(*this).position = Vector(0, 0, 30);
  // Emits nothing until "animate" gives it a rate.
  particleSystems = allocParticleSystems(1);
  ParticleSystem& system = cloud(this);
  system.addShape(findObject(kShapeName));
  system.rate = 0.0f;
  system.maxCount = 0;
  system.velocitySpread = 0.0f;
  system.positionSpread = 0.0f;
  system.baseVelocity = Vector(0, 0, 0);
  system.life = 1.0f;
  system.gravity = Vector(0, 0, 0);
  system.peakAlpha = 2.0f;
  system.particles.reserve(kParticleRecords);
  finishLayerScene(*this);
}
