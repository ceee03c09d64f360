/*
 * Builds a 3D scene from one scene file and draws it frame by frame. The constructor loads the
 * file first, because the set-up steps look up their objects in it by name. General settings for
 * the viewers, lights and meshes go in before the exceptions for single objects, so the order of
 * those steps matters. From then on the registered animate function picks the camera, moves the
 * lava's texture and renders.
 */
#include "scenes/scene_hell.h"

#include <cstdint>

#include "base/progress.h"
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

constexpr const char* kSceneFile = "data\\hell";
constexpr float kFlightSeconds = 20.0f;  // cameras, once
constexpr float kMeshSeconds = 20.0f;    // meshes, looping
constexpr float kSphereSeconds = 5.0f;
constexpr float kLavaSpeed = 1.5f;       // of the shimmer, per second of scene time
constexpr float kLavaAmplitude = 0.12f;  // texture units
constexpr float kShineSize = 10.0f;
// The flare lights come twice, so each is picked twice as often as either of the other shapes.
constexpr const char* const kSparkShapes[6] = {"part01", "part02", "part03",
                                               "part04", "part03", "part04"};
constexpr std::size_t kSparkRecords = 200;  // the maximum count

constexpr const char* const kSceneHellObjects[] = {"Sphere", "Lava",   "part01",   "part02",
                                                   "part03", "part04", "Sprayer01"};

void animate(Scene* scene, float t, void** p) {
  scene->currentViewer = static_cast<std::int32_t>(numberParam(p, 0));
  // Comes before renderScene so that the frame shows the lava as it stands at t.
  sceneMesh(*scene, "Lava").waveTexCoords(kLavaSpeed, kLavaAmplitude, t);
  renderScene(*scene, t);
}

const SceneFunctionEntry kSceneHellFunctions[] = {
    {"animate", animate, 1, 0},
};

void setUpViewersLightsAndMeshes(Scene& s) {
  if (s.viewers)
    for (const auto& viewer : *s.viewers) viewer->setPlayMode(kFlightSeconds, 0);
  // Turns off the flare of each light in the file. setUpShines must run after this, or its two
  // shines would be set back to size 0.
  if (s.lights)
    for (const LightPtr& light : *s.lights) light->flareSize = 0.0f;
  if (s.meshes)
    for (const auto& mesh : *s.meshes) {
      mesh->setPlayMode(kMeshSeconds, 1);
      mesh->shininess = 0.0f;
      mesh->shineStrength = 0.0f;
    }
  // Follows the loop over the meshes, whose 20 seconds would otherwise overwrite these 5.
  s.findObject("Sphere")->setPlayMode(kSphereSeconds, 1);
}

void setUpShines(Scene& s) {
  for (const char* name : {"part03", "part04"}) {
    Light& shine = sceneLight(s, name);
    shine.flareSize = kShineSize;
    shine.flareStrength = 1.0f;
    copyName(shine.flareTexture, "data\\flare_shine");
  }
}

void setUpSparks(Scene& s) {
  s.particleSystems = allocParticleSystems(1);
  ParticleSystem& sparks = *s.particleSystems->front();
  for (const char* shape : kSparkShapes) sparks.addShape(s.findObject(shape));
  // At 100 sparks per second and a life of 2 seconds, 100 * 2 = 200 are alive at once, which is
  // just maxCount. Raising the rate or the life alone runs into that limit; raise maxCount and
  // kSparkRecords with them.
  applyParticleSetup(sparks,
                     {.rate = 100.0f,
                      .maxCount = 200,
                      .life = 2.0f,
                      .velocitySpread = 20.0f,
                      .baseVelocity = Vector(-30, -10, -30),
                      .gravity = Vector(0, -30, 0),
                      .peakAlpha = 2.0f,
                      .room = kSparkRecords},
                     s.findObject("Sprayer01"));
}

}  // namespace

const SceneTable kSceneHellTable = {"SceneHell",
                                    kSceneHellFunctions,
                                    constructSceneAs<SceneHell>,
                                    destroySceneAs<SceneHell>,
                                    {kSceneFile, kSceneHellObjects, 1}};

SceneHell::SceneHell() {
  registerSceneTable(*this, kSceneHellTable);
  progress("Loading %s", name);
  load3DScene(kSceneFile, this);
  setUpViewersLightsAndMeshes(*this);
  setSkyBox("data\\helltop", "data\\hellbottom", "data\\hellnorth", "data\\hellwest",
            "data\\hellsouth", "data\\helleast");
  setUpShines(*this);
  setUpSparks(*this);
  finishSceneConstruction(*this, "Hell");
}
