#include "render/vol_light.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/report.h"
#include "scene/viewer.h"
#include "texture/texture.h"

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;  // radians per degree
constexpr float kBeamOpacity = 1.7f;                            // of the whole fan, over N

void destroyVolLight(Light* light) { delete static_cast<VolLight*>(light); }

// Index of grid vertex (row, column) in the beam mesh.
std::uint32_t gridVertex(const GridStep& at, std::uint32_t n) { return at.row * n + at.column; }

// The fan from the apex over the zig-zag path; texture s runs from 0 at the far end to 1 at
// the light, so the texture's bottom row is stretched along every beam.
void buildBeamMesh(Mesh& mesh, std::uint32_t n) {
  const std::uint32_t grid = n * n;
  mesh.twoSided = 1;
  mesh.renderPass = 1;  // additive, no depth writes
  mesh.opacity = kBeamOpacity / static_cast<float>(n);
  mesh.vertexCount = grid + 1;
  mesh.faceCount = grid - 1;
  mesh.positions.assign(3 * static_cast<std::size_t>(grid + 1), 0.0f);
  mesh.normals.assign(3 * static_cast<std::size_t>(grid + 1), 0.0f);
  mesh.texCoords.assign(2 * static_cast<std::size_t>(grid + 1), 0.0f);
  mesh.texCoords[2 * grid] = 1.0f;
  const std::vector<GridStep> path = zigZagPath(n);
  mesh.triangles.clear();
  mesh.triangles.reserve(3 * static_cast<std::size_t>(grid - 1));
  for (std::size_t k = 0; k + 1 < path.size(); ++k)
    mesh.triangles.insert(mesh.triangles.end(),
                          {grid, gridVertex(path[k], n), gridVertex(path[k + 1], n)});
}

// One cell further and on to state `next`, or at the grid's edge on to `otherwise`.
void alongEdge(std::uint32_t& coordinate, std::uint32_t last, int& state, int next, int otherwise) {
  if (coordinate < last) {
    ++coordinate;
    state = next;
  } else {
    state = otherwise;
  }
}

// One cell diagonally, or on to `atStart` when `shrinking` is 0 and to `atEnd` when `growing`
// reached the edge.
void diagonally(std::uint32_t& shrinking, std::uint32_t& growing, std::uint32_t last, int& state,
                int atStart, int atEnd) {
  if (shrinking == 0) {
    state = atStart;
  } else if (growing < last) {
    --shrinking;
    ++growing;
  } else {
    state = atEnd;
  }
}

}  // namespace

std::vector<GridStep> zigZagPath(std::uint32_t n) {
  std::vector<GridStep> path;
  if (n == 0) return path;
  const std::uint32_t last = n - 1;
  std::uint32_t row = 0, column = 0;
  int state = 1;
  path.reserve(static_cast<std::size_t>(n) * n);
  path.push_back({row, column});
  while (path.size() < static_cast<std::size_t>(n) * n) {
    const GridStep before{row, column};
    // States are applied until the position changes; each change is one step.
    while (row == before.row && column == before.column) {
      switch (state) {
        case 0:  // along the top edge, then down the right one
          alongEdge(column, last, state, 4, 2);
          break;
        case 1:  // down the left edge, then along the bottom one
          alongEdge(row, last, state, 5, 3);
          break;
        case 2:
          ++row;
          state = 4;
          break;
        case 3:
          ++column;
          state = 5;
          break;
        case 4:  // diagonally down and to the left
          diagonally(column, row, last, state, 1, 3);
          break;
        default:  // 5: diagonally up and to the right
          diagonally(row, column, last, state, 0, 2);
          break;
      }
    }
    path.push_back({row, column});
  }
  return path;
}

VolLight::VolLight(std::uint32_t n, const char* lightName) : resolution(n) {
  // The beam grid divides by N - 1.
  if (n < 2) demoError("VolLight %s: depth map resolution %u, at least 2 needed", lightName, n);
  type = kObjectVolLight;
  setName(lightName);
  setVolLightDestroyer(destroyVolLight);
  depthMap.assign(static_cast<std::size_t>(n) * n, 0.0f);
  beamMesh = std::make_unique<Mesh>();
  char meshName[kObjectNameSize];
  std::snprintf(meshName, sizeof meshName, "%s.beams", name);
  beamMesh->setName(meshName);
  buildBeamMesh(*beamMesh, n);
}

VolLight::~VolLight() {
  demoLog("  destroying VolLight %s\n", name);
  beamMesh.reset();
  depthMap = {};
}

void VolLight::setBeamTexture(const char* textureName) {
  beamMesh->texture = getTexture(textureName, 0);
}

Matrix VolLight::depthViewMatrix() const { return viewMatrixAlong(position, direction, 0.0f); }

void VolLight::updateBeams(float nearPlane) {
  const std::uint32_t n = resolution;
  const float r = range;
  const float halfWidth = std::tan(coneAngle / 2.0f * kDegrees) * r;
  const Vector up(0, 1, 0);
  Vector axis = direction;
  axis.normalize();
  Vector across = cross(direction, up);  // right of the depth view
  across.normalize();
  Vector downwards = cross(direction, cross(direction, up));
  downwards.normalize();
  const Vector d = axis * r, a = across * halfWidth, b = downwards * halfWidth;
  float* out = beamMesh->positions.data();
  const float last = static_cast<float>(n - 1);
  for (std::uint32_t i = 0; i < n; ++i) {
    const float* depthRow = &depthMap[static_cast<std::size_t>(n - 1 - i) * n];  // from the top
    const float fy = static_cast<float>(i) / last - 0.5f;
    for (std::uint32_t j = 0; j < n; ++j) {
      // Eye-space depth of the pixel over the range: 1 where nothing was hit.
      const float t = 1.0f / (r - (r - nearPlane) * depthRow[j]);
      const float fx = static_cast<float>(j) / last - 0.5f;
      const Vector v = position + d * t + a * (t * fx * 2.0f) + b * (t * fy * 2.0f);
      *out++ = v.x;
      *out++ = v.y;
      *out++ = v.z;
    }
  }
  out[0] = position.x;
  out[1] = position.y;
  out[2] = position.z;
}

void VolLight::drawBeams(float time, float fade) { beamMesh->draw(0, time, fade); }

LightPtr convertToVolLight(LightPtr light, std::uint32_t n) {
  auto* vol = new VolLight(n, light->name);
  LightPtr result(vol);
  vol->direction = light->direction;
  vol->range = light->range;
  vol->coneAngle = light->coneAngle;
  vol->position = light->position;
  if (light->tracks)
    for (const auto& slot : *light->tracks)
      if (slot) vol->addAnimation(*slot);
  if (light->targetTrack) vol->setTargetTrack(*light->targetTrack);
  light.reset();
  return result;
}
