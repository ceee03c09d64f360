// SceneLayerWobbel: an environment-mapped blob that wobbles, seen by a circling camera.

#include <cmath>

#include "assets/demo_clock.h"
#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_layers.h"
#include "texture/texture.h"

namespace {

constexpr const char* kSceneFile = "data\\wobbel";
constexpr const char* kEnvironment = "data\\envmapspace";

// p0 fade, p1 render pass selector, p2 to p4 phase speeds (radians per second), p5 the base of
// the scale factors (1 keeps the shape), p6 to p8 spatial frequencies per axis.
void animate(Scene* scene, float t, void** p) {
  auto& s = *static_cast<SceneLayerWobbel*>(scene);
  firstViewer(s).fade = numberParam(p, 0);
  firstViewer(s).position = orbitPosition(t);
  selectRenderPass(s, numberParam(p, 1));
  const auto dt = static_cast<float>(clockFrameTime());
  s.phaseX += dt * numberParam(p, 2);
  s.phaseY += dt * numberParam(p, 3);
  s.phaseZ += dt * numberParam(p, 4);
  firstMesh(s).wobble(s.phaseX, s.phaseY, s.phaseZ, numberParam(p, 5), numberParam(p, 6),
                      numberParam(p, 7), numberParam(p, 8));
  renderScene(s, t);
}

const SceneFunctionEntry kFunctions[] = {
    {"animate", animate, 9},
};

}  // namespace

const SceneTable kSceneLayerWobbelTable = {"SceneLayerWobbel",
                                           kFunctions,
                                           constructSceneAs<SceneLayerWobbel>,
                                           destroySceneAs<SceneLayerWobbel>,
                                           {kSceneFile, {}, 1, 1, 1}};

SceneLayerWobbel::SceneLayerWobbel() {
  startLayerScene(*this, kSceneLayerWobbelTable);
  for (const auto& mesh : *meshes) {
    mesh->renderPass = 1;
    mesh->lit = 0;
    mesh->texture = getTexture(kEnvironment, 1);
    mesh->twoSided = 1;
  }
  Viewer& viewer = firstViewer(*this);
  viewer.positionTrack.reset();  // the position follows code, the target stays as loaded
  viewer.targetTrack.reset();
  Light& light = firstLight(*this);
  light.flareSize = 0.0f;
  light.intensity = 2.5f;
  light.active = 0;
  finishLayerScene(*this);
}
