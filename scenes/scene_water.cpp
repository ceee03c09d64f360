// SceneWater (see scene_water.h). Sections: construction, "animate" and its steps, "setRay",
// the function table.

#include "scenes/scene_water.h"

#include <algorithm>
#include <cmath>

#include "assets/demo_clock.h"
#include "base/progress.h"
#include "base/random.h"
#include "base/text.h"
#include "render/particle_system.h"
#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_3d.h"

namespace {

constexpr const char* kSceneFile = "data\\water_alien";
constexpr float kMeshTrackSeconds = 15.0f;   // meshes and viewers loop their tracks in 15 s
constexpr float kLightTrackSeconds = 10.0f;  // lights in 10 s
constexpr float kFarPlane = 3000.0f;
constexpr int kFluidCells = 50;  // the water's grid, in x and in z
constexpr const char* const kDummies[4] = {"Dummy01", "Dummy02", "Dummy03", "Dummy04"};
// Records for the ray's stream made before the show, so that its frames allocate nothing while
// setRay asks for up to this many flares.
constexpr std::size_t kRayStreamRoom = 128;

SceneWater& water(Scene* scene) { return *static_cast<SceneWater*>(scene); }

ParticleSystem& particleSystem(const SceneWater& s, int index) {
  return *(*s.particleSystems)[static_cast<std::size_t>(index)];
}

// 0 to 99: one draw of the program's generator, as the scene's random decisions take it.
int draw100() { return demoRand() % 100; }

// ---- construction -----------------------------------------------------------------------------

// The figure and the water are drawn unlit; the water adds its light onto the picture, the
// plane half of it.
void setUpMeshes(SceneWater& s) {
  Mesh& surface = sceneMesh(s, "Water");
  surface.renderPass = 1;
  surface.sphereMap = 0;
  surface.lit = 0;
  sceneMesh(s, "WaterAlien").lit = 0;
  Mesh& plane = sceneMesh(s, "LightPlane");
  plane.renderPass = 1;
  plane.opacity = 0.5f;
  if (s.viewers)
    for (auto& viewer : *s.viewers) {
      viewer->setPlayMode(kMeshTrackSeconds, 1);
      viewer->farPlane = kFarPlane;
    }
}

void setUpLights(SceneWater& s) {
  if (s.lights)
    for (auto& light : *s.lights) {
      light->flareSize = 30.0f;
      light->flareStrength = 1.0f;
      copyName(light->flareTexture, "data\\flare_highpass");
      light->intensity = 1.0f;
      light->setPlayMode(kLightTrackSeconds, 1);
    }
}

// Every mesh loops in 15 s without ambient light; "Water" becomes the fluid grid.
void setUpMeshTracks(SceneWater& s) {
  if (!s.meshes) return;
  for (auto& mesh : *s.meshes) {
    mesh->setPlayMode(kMeshTrackSeconds, 1);
    for (int k = 0; k < 3; ++k) mesh->ambient[k] = 0.0f;
    if (equalsIgnoringCase(mesh->name, "Water")) mesh->convertToFluid(kFluidCells, kFluidCells);
  }
}

// Dark and light flares falling from the four dummies; the ray's stream starts 350 units up in
// the ray's frame and runs down it, emitting nothing until setRay.
void setUpParticles(SceneWater& s) {
  Light& black = sceneLight(s, "BlackParticle");
  black.intensity = 0.0f;
  black.active = 0;
  black.flareStrength = -1.0f;  // darkens what lies behind
  Light& white = sceneLight(s, "WhiteParticle");
  white.intensity = 0.0f;
  white.active = 0;
  s.particleSystems = allocParticleSystems(kWaterParticleSystems);
  const ParticleSetup drift = {.rate = 40.0f,
                               .maxCount = 200,
                               .life = 5.0f,
                               .velocitySpread = 10.0f,
                               .positionSpread = 250.0f,
                               .baseVelocity = Vector(0, -150, 0),
                               .gravity = Vector(0, -20, 0),
                               .peakAlpha = 2.0f,
                               .room = 200};
  for (int i = 0; i < 4; ++i) {
    ParticleSystem& system = particleSystem(s, i);
    system.addShape(&black);
    system.addShape(&white);
    applyParticleSetup(system, drift, s.findObject(kDummies[i]));
  }
  const ParticleSetup stream = {.life = 3.0f,
                                .velocitySpread = 0.0f,
                                .positionSpread = 25.0f,
                                .baseVelocity = Vector(0, -200, 0),
                                .gravity = Vector(0, 0, 0),
                                .basePosition = Vector(0, 350, 0),
                                .peakAlpha = 2.5f,
                                .room = kRayStreamRoom};
  ParticleSystem& ray = particleSystem(s, kWaterRayStream);
  ray.addShape(s.findObject("RayParticle"));
  applyParticleSetup(ray, stream, s.findObject("RayBlue"));
}

// The ray is invisible until setRay, unlit in full white, narrowed and shortened by hand.
void setUpRay(SceneWater& s) {
  Mesh& ray = sceneMesh(s, "RayBlue");
  ray.renderPass = 1;
  ray.opacity = 0.0f;
  ray.lit = 0;
  ray.twoSided = 1;
  for (int k = 0; k < 3; ++k) ray.ambient[k] = ray.diffuse[k] = ray.specular[k] = 1.0f;
  ray.scale(Vector(0.6f, 0.95f, 0.6f));
}

// The stream's flare; the ray light lights the meshes but draws no flare.
void setUpRayLights(SceneWater& s) {
  Light& particle = sceneLight(s, "RayParticle");
  particle.flareStrength = 1.0f;
  particle.intensity = 0.0f;
  particle.active = 0;
  particle.flareSize = 15.0f;
  copyName(particle.flareTexture, "data\\flare_particle");
  Light& rayLight = sceneLight(s, "RayLight");
  rayLight.intensity = 0.0f;
  rayLight.flareSize = 0.0f;
}

// ---- "animate" --------------------------------------------------------------------------------

// Grid fractions of a place in the water: the grid spans about -100 to 100 in x and z.
float gridFraction(float coordinate) { return coordinate / 200.0f; }

// About one frame in seven a drop falls anywhere on the grid.
void drip(Mesh& surface) {
  if (draw100() <= 85) return;
  const int d1 = draw100();
  const int d2 = draw100();
  surface.push(static_cast<float>(d2) / 100.0f, static_cast<float>(d1) / 100.0f, 0.05f);
}

// Where the figure's bounding sphere reaches through the water (from below -100 to above 100
// in height), it pushes a cross of five cones.
void wake(Mesh& surface, const Vector& at, float radius) {
  if (!(at.y + radius > 100.0f && at.y - radius < -100.0f)) return;
  const float x = gridFraction(at.x), z = gridFraction(at.z);
  surface.push(x + 0.5f, z + 0.5f, 0.24f);
  surface.push(x + 0.46f, z + 0.5f, 0.13f);
  surface.push(x + 0.54f, z + 0.5f, 0.187f);
  surface.push(x + 0.5f, z + 0.46f, 0.16f);
  surface.push(x + 0.5f, z + 0.54f, 0.173f);
}

// One drop for every tenth of the drop amount, in the middle half of the grid. The count
// stops where adding a tenth no longer changes it, so no amount makes the loop endless.
void rain(const SceneWater& s, Mesh& surface) {
  for (float f = 0.0f; f < s.dropAmount && f + 0.1f != f; f += 0.1f) {
    const int d1 = draw100();
    const int d2 = draw100();
    surface.push(static_cast<float>(d2) / 200.0f + 0.25f, static_cast<float>(d1) / 200.0f + 0.25f,
                 s.dropStrength);
  }
}

// The ray's texture runs along it, one unit per second of demo time, from frame to frame.
void scrollRay(Mesh& ray, float frameTime) {
  for (std::size_t i = 1; i < ray.texCoords.size(); i += 2) ray.texCoords[i] += frameTime;
}

void animate(Scene* scene, float t, void** p) {
  SceneWater& s = water(scene);
  Mesh& figure = sceneMesh(s, "WaterAlien");
  const Vector at = figure.getWorldPosition(t);
  Viewer& first = *s.getViewer(0);
  if (first.targetTrack) s.droppedTargetTrack = std::move(first.targetTrack);
  first.target = at;
  s.currentViewer = truncatedParam(p, 0);
  figure.twist(Vector(std::sin(1.33f * t), std::sin(1.76f * t), std::cos(1.92f * t)),
               Vector(0, 0, 1), -0.62831853f);
  figure.twist(Vector(std::sin(2.33f * t), std::sin(2.16f * t), std::cos(2.88f * t)),
               Vector(1, 0, 0), 0.62831853f);
  Mesh& surface = sceneMesh(s, "Water");
  drip(surface);
  wake(surface, at, figure.radius);
  rain(s, surface);
  sceneMesh(s, "LightPlane").waveTexCoords(4.0f, 0.2f, t);
  scrollRay(sceneMesh(s, "RayBlue"), static_cast<float>(clockFrameTime()));
  sceneLight(s, "RayLight").intensity = static_cast<float>(draw100()) / 100.0f * s.rayLightLevel;
  renderScene(s, t);
}

// ---- "setRay" ---------------------------------------------------------------------------------

// (opacity, count, drop amount, drop strength, level): about `count` flares run down the ray;
// a higher level dims the main light while the ray light flickers brighter.
void setRay(Scene* scene, float, void** p) {
  SceneWater& s = water(scene);
  sceneMesh(s, "RayBlue").opacity = numberParam(p, 0);
  ParticleSystem& stream = particleSystem(s, kWaterRayStream);
  stream.maxCount = truncatedParam(p, 1);
  stream.rate = numberParam(p, 1) / stream.life;
  s.dropAmount = numberParam(p, 2);
  s.dropStrength = numberParam(p, 3);
  s.rayLightLevel = numberParam(p, 4);
  sceneLight(s, "Omni01").intensity = 1.0f - std::min(s.rayLightLevel, 1.0f);
}

const SceneFunctionEntry kSceneWaterFunctions[] = {
    {"animate", animate, 1, 0},
    {"setAnimationState", setAnimationState, 2},
    {"setRay", setRay, 5},
};

const char* const kSceneWaterObjects[] = {
    "Water",   "WaterAlien", "LightPlane",  "BlackParticle", "WhiteParticle", "Dummy01", "Dummy02",
    "Dummy03", "Dummy04",    "RayParticle", "RayBlue",       "RayLight",      "Omni01",
};

}  // namespace

const SceneTable kSceneWaterTable = {"SceneWater",
                                     kSceneWaterFunctions,
                                     constructSceneAs<SceneWater>,
                                     destroySceneAs<SceneWater>,
                                     {kSceneFile, kSceneWaterObjects, 1}};

SceneWater::SceneWater() {
  registerSceneTable(*this, kSceneWaterTable);
  progress("Loading %s", name);
  load3DScene(kSceneFile, this);
  setUpMeshes(*this);
  setUpLights(*this);
  setUpMeshTracks(*this);
  setUpParticles(*this);
  setUpRay(*this);
  dropAmount = 0.0f;
  setUpRayLights(*this);
  rayLightLevel = 0.0f;
  finishSceneConstruction(*this, "Water");
}
