#pragma once
// A volumetric light: a spot light whose cone shows as beams that stop where the scene blocks
// them. Each frame the renderer draws the opaque meshes from the light into a small depth map
// and reads it back; the light then spreads a fan of thin triangles from its position to the
// first surface seen through each depth-map pixel and draws it additively.

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/vector_math.h"

struct VolLight : Light {
  // N x N depth values, rows bottom first as glReadPixels delivers them.
  std::vector<float> depthMap;
  // The fan: N * N grid vertices (row i from the top, column j: vertex i * N + j) and the apex
  // at the light (vertex N * N). Not in the scene's mesh list.
  std::unique_ptr<Mesh> beamMesh;
  std::uint32_t resolution;  // N, at least 2

  // A default light of type volumetric light with an all-zero depth map and its beam mesh
  // "<name>.beams". A resolution below 2 is fatal.
  explicit VolLight(std::uint32_t n, const char* lightName = "");
  // Logs, then destroys the beam mesh, the depth map and the light part.
  ~VolLight();

  // Clamped texture by name.
  void setBeamTexture(const char* textureName);
  std::uint32_t depthMapSize() const { return resolution; }
  // Looks from the position along the direction, with no roll.
  Matrix depthViewMatrix() const;
  // Moves the grid vertices to the depths of the map; near is the depth pass's near plane.
  void updateBeams(float nearPlane);
  // In world coordinates under the current view matrix.
  void drawBeams(float time, float fade);
};

// Builds a volumetric light of resolution n from a light: name, position, direction, range, cone
// angle and tracks carry over, everything else starts at its default. The light is destroyed;
// the result goes in its place in the scene's light list.
LightPtr convertToVolLight(LightPtr light, std::uint32_t n);

// The grid vertices (row, column) in the order the fan visits them: a diagonal zig-zag that
// starts downwards and passes every vertex of the N x N grid once.
struct GridStep {
  std::uint32_t row, column;
};
std::vector<GridStep> zigZagPath(std::uint32_t n);
