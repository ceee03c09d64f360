// SceneLayerRays: a cone of rays whose texture coordinates shimmer, the camera swaying inside it.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "render/scene_renderer.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_layers.h"
#include "texture/texture.h"

namespace {

constexpr const char* kSceneFile = "data\\layer_rays";
constexpr const char* kRayTexture = "data\\ray_cone";

// Vertex i walks a circle of radius 1 through the repeating texture, 12.5 / 32 radians a vertex,
// and trembles about it by 0.2 at a speed that differs from vertex to vertex (cos i, with i
// taken as radians).
void shimmer(Mesh& mesh, float t) {
  // A sphere-mapped mesh has no texture coordinates to write.
  const std::size_t count = std::min<std::size_t>(mesh.vertexCount, mesh.texCoords.size() / 2);
  for (std::size_t i = 0; i < count; ++i) {
    const auto angle = static_cast<float>(i);
    const float k = std::cos(angle);
    mesh.texCoords[2 * i] = 0.2f * std::sin(3.7f * t * k) + std::sin(-12.5f * angle / 32.0f);
    mesh.texCoords[2 * i + 1] = 0.2f * std::cos(2.9f * t * k) + std::cos(-12.5f * angle / 32.0f);
  }
}

// p0 fade, p1 and p2 the camera's frequencies, p3 and p4 its target's (radians per second), p5
// render pass selector.
void animate(Scene* scene, float t, void** p) {
  Viewer& viewer = firstViewer(*scene);
  viewer.fade = numberParam(p, 0);
  viewer.position =
      Vector(10 * std::cos(numberParam(p, 1) * t), 10 * std::sin(numberParam(p, 2) * t + 0.3f), 0);
  viewer.target = Vector(10 * std::cos(numberParam(p, 3) * t),
                         10 * std::sin(numberParam(p, 4) * t + 0.3f), -100);
  shimmer(firstMesh(*scene), t);
  selectRenderPass(*scene, numberParam(p, 5));
  renderScene(*scene, t);
}

const SceneFunctionEntry kFunctions[] = {
    {"animate", animate, 6},
};

}  // namespace

const SceneTable kSceneLayerRaysTable = {"SceneLayerRays",
                                         kFunctions,
                                         constructSceneAs<SceneLayerRays>,
                                         destroySceneAs<SceneLayerRays>,
                                         {kSceneFile, {}, 1, 0, 1}};

SceneLayerRays::SceneLayerRays() {
  startLayerScene(*this, kSceneLayerRaysTable);
  firstViewer(*this).targetTrack.reset();  // the target follows code only
  Mesh& cone = firstMesh(*this);
  cone.twoSided = 1;
  cone.lit = 0;
  for (float* colour : {cone.diffuse, cone.ambient, cone.specular})
    colour[0] = colour[1] = colour[2] = 1.0f;
  cone.texture = getTexture(kRayTexture, 1);
  finishLayerScene(*this);
}
