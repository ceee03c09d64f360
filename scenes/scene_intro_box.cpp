// SceneIntroBox (see scene_intro_box.h). Sections: construction, the registered functions,
// the function table.

#include "scenes/scene_intro_box.h"

#include <cmath>
#include <cstring>

#include "assets/demo_clock.h"
#include "base/progress.h"
#include "base/report.h"
#include "base/text.h"
#include "render/particle_system.h"
#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_3d.h"  // setAnimationState

namespace {

constexpr const char* kSceneFile = "data\\intro_box";
constexpr float kBoxTrackSeconds = 15.0f;   // the chest's, the camera's and the lock's tracks
constexpr float kLayerTrackSeconds = 5.0f;  // the logo layers' tracks
constexpr float kLidTilt = 0.053f;          // radians about x, added to the lid's node
// Smoke records taken at start-up, so that frames allocate nothing while the smoke grows; a
// project that asks for more still gets them.
constexpr std::size_t kSmokeRecords = 512;
constexpr const char* kLayerPrefix = "ZunLayer";
constexpr const char* const kLayerNames[4] = {"ZunLayer01", "ZunLayer02", "ZunLayer03",
                                              "ZunLayer04"};
// Every object the scene looks up in its file, for the catalog.
constexpr const char* const kSceneIntroBoxObjects[] = {
    "Omni01", "omni02",  "omni49",     "BlueParticle", "GreenParticle", "WhiteParticle", "top",
    "lock",   "dummy01", "ZunLayer01", "ZunLayer02",   "ZunLayer03",    "ZunLayer04"};
constexpr const char* const kSmokeFlares[4] = {"data\\flare_smoke1", "data\\flare_smoke2",
                                               "data\\flare_smoke3", "data\\flare_smoke4"};
// The particle shapes, in this order, and the flare texture each gets.
constexpr const char* const kParticleShapes[3][2] = {{"BlueParticle", "data\\flare_smoke1"},
                                                     {"GreenParticle", "data\\flare_smoke2"},
                                                     {"WhiteParticle", "data\\flare_smoke3"}};

SceneIntroBox& introBox(Scene* scene) { return *static_cast<SceneIntroBox*>(scene); }

float frameTime() { return static_cast<float>(clockFrameTime()); }

Light& smokeLight(SceneIntroBox& s, std::int32_t i) {
  return *(*s.lights)[static_cast<std::size_t>(i)];
}

ParticleSystem& smoke(SceneIntroBox& s) { return *s.particleSystems->front(); }

// ---- construction -----------------------------------------------------------------------------

// A light that the scene adjusts by name; any other kind of object under the name would be
// written as a light, so it is refused.
Light& namedLight(const Scene& scene, const char* lightName) {
  Object3D* object = scene.findObject(lightName);
  if (object->type != kObjectLight) demoError("%s in %s is not a light", lightName, scene.name);
  return *static_cast<Light*>(object);
}

Mesh& namedMesh(const Scene& scene, const char* meshName) {
  Object3D* object = scene.findObject(meshName);
  if (object->type != kObjectMesh) demoError("%s in %s is not a mesh", meshName, scene.name);
  return *static_cast<Mesh*>(object);
}

// Glows in green where i mod 3 = 0, otherwise darkens behind it; only "Omni01" is left to light
// the chest.
void setUpLights(SceneIntroBox& s) {
  if (!s.lights || s.lights->empty()) return;
  const Object3D* keyLight = s.findObject("Omni01");
  for (std::size_t i = 0; i < s.lights->size(); ++i) {
    Light& light = *(*s.lights)[i];
    if (&light == keyLight) {
      light.flareSize = 0.0f;
      continue;
    }
    light.active = 0;
    light.flareSize = 25.0f;
    const bool glows = i % 3 == 0;
    light.flareStrength = glows ? 0.2f : -1.0f;
    light.color[0] = glows ? 0.0f : 1.0f;
    light.color[1] = 1.0f;
    light.color[2] = glows ? 0.4f : 1.0f;
  }
}

// The index of the first light with the name; its absence would leave the smoke lights
// undefined, so it is fatal.
std::int32_t lightIndex(const SceneIntroBox& s, const char* lightName) {
  if (s.lights)
    for (std::size_t i = 0; i < s.lights->size(); ++i)
      if (equalsIgnoringCase((*s.lights)[i]->name, lightName)) return static_cast<std::int32_t>(i);
  demoError("%s not found in %s", lightName, s.name);
}

void setUpSmokeLights(SceneIntroBox& s) {
  s.firstSmokeLight = lightIndex(s, "omni02");
  s.lastSmokeLight = lightIndex(s, "omni49");
  for (std::int32_t i = s.firstSmokeLight; i <= s.lastSmokeLight; ++i) {
    Light& light = smokeLight(s, i);
    light.flareStrength = 0.0f;
    light.flareSize = 15.0f;
    light.color[0] = 0.0f;
    light.color[1] = 1.0f;
    light.color[2] = 0.4f;
    copyName(light.flareTexture, kSmokeFlares[i % 4]);
  }
  for (const auto& shape : kParticleShapes)
    copyName(namedLight(s, shape[0]).flareTexture, shape[1]);
}

// Every mesh held at the start of its tracks; the logo layers additive, unlit, two-sided and
// invisible until setZunFog.
void setUpMeshes(SceneIntroBox& s) {
  if (!s.meshes) return;
  for (auto& mesh : *s.meshes) {
    mesh->setPlayMode(kBoxTrackSeconds, 0);
    mesh->setFixedTime(0.0f);
    if (std::strncmp(mesh->name, kLayerPrefix, std::strlen(kLayerPrefix)) != 0) continue;
    mesh->renderPass = 1;
    mesh->opacity = 0.0f;
    mesh->setPlayMode(kLayerTrackSeconds, 0);
    mesh->twoSided = 1;
    mesh->lit = 0;
  }
}

// The lock is mirrored into place about its pivot, keeping the winding of its faces.
void mirrorLock(Mesh& lock) {
  const Vector p = lock.position;
  for (Vertex& vertex : lock.vertices) {
    const Vector v = vertex.position;
    vertex.position.set(v.x, p.y - (v.z - p.z), p.z - (v.y - p.y));
  }
  for (int element : {8, 9, 10}) lock.nodeMatrix.m[element] = -lock.nodeMatrix.m[element];
  for (Face& face : lock.faces) std::swap(face.vertexIndices[0], face.vertexIndices[1]);
}

void setUpLidAndLock(SceneIntroBox& s) {
  Mesh& lock = namedMesh(s, "lock");
  mirrorLock(lock);
  Mesh& lid = namedMesh(s, "top");
  lid.nodeMatrix.mulAssign(rotationMatrix(Vector(1, 0, 0), kLidTilt));
  lock.nodeMatrix.mulAssign(rotationMatrix(Vector(1, 0, 0), -kLidTilt));
}

// Smoke puffs rising from the chest; nothing is emitted until setParticleCount.
void setUpSmoke(SceneIntroBox& s) {
  s.particleSystems = allocParticleSystems(1);
  ParticleSystem& system = smoke(s);
  for (const auto& shape : kParticleShapes) system.addShape(&namedLight(s, shape[0]));
  system.rate = 0.0f;
  system.maxCount = 0;
  system.velocitySpread = 20.0f;
  system.positionSpread = 30.0f;
  system.baseVelocity = Vector(0, 40, 0);
  system.life = 3.0f;
  system.gravity = Vector(0, 30, 0);
  system.peakAlpha = 1.3f;
  system.parent = s.findObject("dummy01");
  system.particles.reserve(kSmokeRecords);
}

// ---- the registered functions -------------------------------------------------------------------

void animate(Scene* scene, float t, void**) {
  SceneIntroBox& s = introBox(scene);
  const float dt = frameTime();
  for (std::int32_t i = s.firstSmokeLight; i <= s.lastSmokeLight; ++i) {
    Light& light = smokeLight(s, i);
    const float fi = static_cast<float>(i);
    const float a = 3.141f * std::sin(fi) + 3.64f * t;
    light.flareSize = 5.0f * std::sin(5.0f * t * std::sin(fi)) + 15.0f;
    light.position += Vector(std::sin(a), std::cos(a), 0.0f) * dt;
  }
  renderScene(s, t);
}

void setParticleCount(Scene* scene, float, void** p) {
  ParticleSystem& system = smoke(introBox(scene));
  system.maxCount = static_cast<std::int32_t>(numberParam(p, 0));
  system.rate = static_cast<float>(system.maxCount) / system.life;
}

void setZunFog(Scene* scene, float, void** p) {
  Mesh* layers[4];
  for (int k = 0; k < 4; ++k) layers[k] = &namedMesh(*scene, kLayerNames[k]);
  for (int k = 0; k < 4; ++k) layers[k]->opacity = numberParam(p, k);
  for (int k = 0; k < 4; ++k) layers[k]->setFixedTime(numberParam(p, 4 + k));
}

// The first call turns the puffs around and stops the smoke; every call sinks and dims the
// smoke flares, ever faster.
void reverseSmoke(Scene* scene, float t, void**) {
  SceneIntroBox& s = introBox(scene);
  if (!s.reversed) {
    ParticleSystem& system = smoke(s);
    system.maxCount = 0;
    system.rate = 0.0f;
    system.gravity = -system.gravity;
    for (Particle& particle : system.particles) {
      particle.deathTime = t + 10000.0f;
      particle.velocity = -particle.velocity;
    }
    s.reversed = 1;
  }
  const float dt = frameTime();
  for (std::int32_t i = s.firstSmokeLight; i <= s.lastSmokeLight; ++i) {
    Light& light = smokeLight(s, i);
    light.flareStrength -= dt / 6.0f;
    light.position += Vector(0.0f, -(3.0f * std::sin(static_cast<float>(i)) + 7.0f) * t, 0.0f) * dt;
  }
}

// Raising the level from 0 to 1 lights the smoke flares one after the other, in list order.
void showZun(Scene* scene, float, void** p) {
  SceneIntroBox& s = introBox(scene);
  const float level = numberParam(p, 0);
  const float count = static_cast<float>(s.lastSmokeLight - s.firstSmokeLight + 1);
  for (std::int32_t i = s.firstSmokeLight; i <= s.lastSmokeLight; ++i) {
    float strength = level - static_cast<float>(i - s.firstSmokeLight) / count * 0.7f;
    if (strength > 0.3f) strength = 0.3f;
    if (strength < 0.0f) strength = 0.0f;
    smokeLight(s, i).flareStrength = strength;
  }
}

const SceneFunctionEntry kSceneIntroBoxFunctions[] = {
    {"animate", animate, 0},
    {"setAnimationState", setAnimationState, 2},
    {"setParticleCount", setParticleCount, 1},
    {"setZunFog", setZunFog, 8},
    {"reverseSmoke", reverseSmoke, 0},
    {"showZun", showZun, 1},
};

}  // namespace

const SceneTable kSceneIntroBoxTable = {"SceneIntroBox",
                                        kSceneIntroBoxFunctions,
                                        constructSceneAs<SceneIntroBox>,
                                        destroySceneAs<SceneIntroBox>,
                                        {kSceneFile, kSceneIntroBoxObjects, 1}};

SceneIntroBox::SceneIntroBox() {
  registerSceneTable(*this, kSceneIntroBoxTable);
  progress("Loading %s", name);
  load3DScene(kSceneFile, this);
  if (viewers)
    for (auto& viewer : *viewers) viewer->setPlayMode(kBoxTrackSeconds, 0);
  setUpLights(*this);
  setUpSmokeLights(*this);
  setUpMeshes(*this);
  setUpLidAndLock(*this);
  setUpSmoke(*this);
  reversed = 0;
  computeActiveLights();
  std::int32_t meshCount, lightCount, vertexCount, faceCount;
  getStats(&meshCount, &lightCount, &vertexCount, &faceCount);
  demoLog("Scene IntroBox: %ld meshes %ld lights %ld verts %ld faces\n",
          static_cast<long>(meshCount), static_cast<long>(lightCount),
          static_cast<long>(vertexCount), static_cast<long>(faceCount));
}
