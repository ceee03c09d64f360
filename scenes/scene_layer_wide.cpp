// SceneLayerWide: a flight through the 179.95-degree lens, the camera on a closed path.

#include <cmath>

#include "render/scene_renderer.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_layers.h"

namespace {

constexpr const char* kSceneFile = "data\\layer_wide";
constexpr float kWideLens = 179.95f;  // degrees; the renderer uses 0.75 of it

// p0 fade, p1 to p3 the path's frequencies per axis (radians per second), p4 render pass
// selector. The camera stays within 50 of the origin and looks at a point twice as far out.
void animate(Scene* scene, float t, void** p) {
  Viewer& viewer = firstViewer(*scene);
  viewer.fade = numberParam(p, 0);
  const float x = numberParam(p, 1) * t, y = numberParam(p, 2) * t, z = numberParam(p, 3) * t;
  viewer.position =
      Vector(50 * std::sin(x + 0.3f), 50 * std::cos(y + 0.3f), 50 * std::sin(z + 0.3f));
  viewer.target = Vector(100 * std::sin(x), 100 * std::cos(y), 100 * std::sin(z));
  selectRenderPass(*scene, numberParam(p, 4));
  renderScene(*scene, t);
}

const SceneFunctionEntry kFunctions[] = {
    {"animate", animate, 5},
};

}  // namespace

const SceneTable kSceneLayerWideTable = {"SceneLayerWide",
                                         kFunctions,
                                         constructSceneAs<SceneLayerWide>,
                                         destroySceneAs<SceneLayerWide>,
                                         {kSceneFile, {}, 1, 0, 1}};

SceneLayerWide::SceneLayerWide() {
  startLayerScene(*this, kSceneLayerWideTable);
  Viewer& viewer = firstViewer(*this);
  viewer.targetTrack.reset();  // the target follows code only
  viewer.fov = kWideLens;
  firstMesh(*this).renderPass = 1;
  finishLayerScene(*this);
}
