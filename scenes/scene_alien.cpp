/*
 * Loads the monster scene, adjusts what the file gave and draws it through one registered
 * function. Construction registers the table, loads the file, then changes viewers, lights and
 * meshes in place, so the load has to precede every adjustment. After that, each call of the
 * registered function picks a viewer and renders at the given time.
 */
#include "scenes/scene_alien.h"

#include <cstdint>

#include "base/progress.h"
#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_3d.h"
#include "texture/texture.h"

namespace {

constexpr const char* kSceneFile = "data\\monster";
constexpr float kFlightSeconds = 20.0f;  // cameras and lights, once
constexpr float kMeshSeconds = 10.0f;    // meshes, looping
constexpr float kLightIntensity = 1.5f;
constexpr float kAmbientLift = 0.1f;
constexpr float kSpecular = 0.4f;

constexpr const char* const kSceneAlienObjects[] = {"sphere01", "sphere02"};

void animate(Scene* scene, float t, void** p) {
  // The viewer is chosen before rendering so that this frame already uses it; the fraction of the
  // parameter is dropped, 2.9 selecting viewer 2.
  scene->currentViewer = static_cast<std::int32_t>(numberParam(p, 0));
  renderScene(*scene, t);
}

const SceneFunctionEntry kSceneAlienFunctions[] = {
    {"animate", animate, 1, 0},
};

void setUpViewersAndLights(Scene& s) {
  if (s.viewers)
    for (const auto& viewer : *s.viewers) viewer->setPlayMode(kFlightSeconds, 0);
  if (s.lights)
    for (const LightPtr& light : *s.lights) {
      light->intensity = kLightIntensity;
      light->flareSize = 0.0f;
      light->setPlayMode(kFlightSeconds, 0);
    }
}

// Shiny skins: specular highlights on, a little more ambient.
void setUpMeshes(Scene& s) {
  if (!s.meshes) return;
  for (const auto& mesh : *s.meshes) {
    mesh->shineStrength = 1.0f;
    for (int c = 0; c < 3; ++c) {
      // Ambient is raised from the file's own value, 0.2 becoming 0.3, while specular is replaced
      // outright.
      mesh->ambient[c] += kAmbientLift;
      mesh->specular[c] = kSpecular;
    }
    mesh->setPlayMode(kMeshSeconds, 1);
  }
}

}  // namespace

const SceneTable kSceneAlienTable = {"SceneAlien",
                                     kSceneAlienFunctions,
                                     constructSceneAs<SceneAlien>,
                                     destroySceneAs<SceneAlien>,
                                     {kSceneFile, kSceneAlienObjects, 1}};

SceneAlien::SceneAlien() {
  registerSceneTable(*this, kSceneAlienTable);
  // name is set by registerSceneTable, so the progress line has to follow it.
  progress("Loading %s", name);
  load3DScene(kSceneFile, this);
  setUpViewersAndLights(*this);
  setUpMeshes(*this);
  for (const char* sphere : kSceneAlienObjects)
    sceneMesh(*this, sphere).texture = getTexture("data\\chrome", 1);
  setSkyBox("data\\monstertop", "data\\monsterbot", "data\\monsternor", "data\\monsterwes",
            "data\\monstersou", "data\\monstereas");
  finishSceneConstruction(*this, "Alien");
}
