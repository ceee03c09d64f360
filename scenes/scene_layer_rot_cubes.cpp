// SceneLayerRotCubes: meshes turning on their own tracks, seen by a circling camera and lit by
// a light that code moves.

#include <cmath>

#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_layers.h"

namespace {

constexpr const char* kSceneFile = "data\\layer_rot_cubes";
constexpr float kTrackSeconds = 5.0f;  // every mesh plays its tracks once in this time, looping

// p0 fade, p1 field of view (degrees), p2 render pass selector.
void animate(Scene* scene, float t, void** p) {
  Viewer& viewer = firstViewer(*scene);
  viewer.fade = numberParam(p, 0);
  viewer.position = orbitPosition(t);
  viewer.fov = numberParam(p, 1);
  firstLight(*scene).position =
      Vector(200 * std::sin(0.96f * t), 100 * std::sin(0.325f * t), 200 * std::cos(0.96f * t));
  selectRenderPass(*scene, numberParam(p, 2));
  renderScene(*scene, t);
}

const SceneFunctionEntry kFunctions[] = {
    {"animate", animate, 3},
};

}  // namespace

const SceneTable kSceneLayerRotCubesTable = {"SceneLayerRotCubes",
                                             kFunctions,
                                             constructSceneAs<SceneLayerRotCubes>,
                                             destroySceneAs<SceneLayerRotCubes>,
                                             {kSceneFile, {}, 1, 1, 0}};

SceneLayerRotCubes::SceneLayerRotCubes() {
  startLayerScene(*this, kSceneLayerRotCubesTable);
  for (const LightPtr& light : *lights) light->dropTracks();  // lights follow code only
  for (const auto& mesh : *meshes) {
    mesh->setPlayMode(kTrackSeconds, 1);
    mesh->renderPass = 1;
  }
  finishLayerScene(*this);
}
