// Fluid grids: a mesh turned into a regular grid over its extent in x and z, whose heights
// follow a damped twelve-point wave rule, one step per drawn frame. Pushes set cones of height
// into the newest heights; every step also shifts the texture coordinates by the local slope.
// Nothing is allocated after the conversion.

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/report.h"
#include "scene/mesh.h"

namespace {

// Two rows of cells on every side are simulated but not drawn, so a grid needs more.
constexpr std::int32_t kBorderCells = 4;

struct Extent {
  float minX = -100.0f, maxX = 100.0f, minZ = -100.0f, maxZ = 100.0f;
};

// Over all records, each bound starting from the first record; without records -100 to 100.
Extent extentOf(const std::vector<Vertex>& vertices) {
  Extent e;
  if (vertices.empty()) return e;
  e.minX = e.maxX = vertices[0].position.x;
  e.minZ = e.maxZ = vertices[0].position.z;
  for (const Vertex& v : vertices) {
    e.minX = std::min(e.minX, v.position.x);
    e.maxX = std::max(e.maxX, v.position.x);
    e.minZ = std::min(e.minZ, v.position.z);
    e.maxZ = std::max(e.maxZ, v.position.z);
  }
  return e;
}

void checkIsFluid(const Mesh& mesh, const char* operation) {
  if (mesh.type != kObjectFluid) demoError("Cannot call %s on Mesh!", operation);
  if (mesh.gridWidth < 1 || mesh.gridHeight < 1) demoError("Cannot call push on Fluid(0,0)!");
}

// The rows or columns a push may touch: integers from (centre - radius) cut toward zero while
// below centre + radius, kept inside 3 .. cells - 2 (the push never writes outside those).
// Floats all the way, so a far-off or huge push costs nothing and overflows nothing.
std::pair<std::int32_t, std::int32_t> pushRange(float centre, float radius, std::int32_t cells) {
  const float first = std::fmax(std::trunc(centre - radius), 3.0f);
  const float end = std::fmin(std::ceil(centre + radius), static_cast<float>(cells - 1));
  if (!(first < end)) return {0, 0};
  return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(end)};
}

}  // namespace

void Mesh::convertToFluid(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1) demoError("Cannot convert fluid to (0,0)!");
  if (width <= kBorderCells || height <= kBorderCells)
    demoError(
        "Cannot convert mesh %s to a fluid grid of %dx%d: it needs more than %d cells "
        "in each direction",
        name, width, height, kBorderCells);
  if (sphereMap)
    demoError(
        "Cannot convert mesh %s to a fluid: it is sphere-mapped, so it would have no "
        "flat texture coordinates for the waves",
        name);
  gridWidth = width;
  gridHeight = height;
  const Extent e = extentOf(vertices);
  faces.clear();
  vertices.clear();
  const std::int32_t stride = width + 1;
  const float stepX = (e.maxX - e.minX) / static_cast<float>(width - kBorderCells);
  const float stepZ = (e.maxZ - e.minZ) / static_cast<float>(height - kBorderCells);
  vertices.resize(static_cast<std::size_t>(stride) * (height + 1));
  for (std::int32_t j = 0; j <= height; ++j)
    for (std::int32_t i = 0; i <= width; ++i) {
      Vertex& v = vertices[static_cast<std::size_t>(j) * stride + i];
      v.position = Vector(e.minX + stepX * static_cast<float>(i - 2), position.y,
                          e.minZ + stepZ * static_cast<float>(j - 2));
      v.normal = Vector(0, 0, 0);
      v.u = static_cast<float>(i) / static_cast<float>(width);
      v.v = static_cast<float>(j) / static_cast<float>(height);
    }
  auto at = [stride](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(y * stride + x);
  };
  faces.reserve(static_cast<std::size_t>(width - kBorderCells) * (height - kBorderCells) * 2);
  for (std::int32_t cj = 2; cj <= height - 3; ++cj)
    for (std::int32_t ci = 2; ci <= width - 3; ++ci) {
      Face lower, upper;  // texture indices stay -1
      lower.vertexIndices[0] = at(ci, cj);
      lower.vertexIndices[1] = at(ci + 1, cj);
      lower.vertexIndices[2] = at(ci, cj + 1);
      upper.vertexIndices[0] = at(ci + 1, cj);
      upper.vertexIndices[1] = at(ci + 1, cj + 1);
      upper.vertexIndices[2] = at(ci, cj + 1);
      faces.push_back(lower);
      faces.push_back(upper);
    }
  twoSided = 1;
  lit = 0;
  vertexCount = static_cast<std::uint32_t>(vertices.size());
  faceCount = static_cast<std::uint32_t>(faces.size());
  previousHeights.assign(vertices.size(), 0.0f);
  heights.assign(vertices.size(), 0.0f);
  flags = 4;  // neither skeleton nor hidden
  type = kObjectFluid;
}

void Mesh::animateFluid(float frameTime) {
  checkIsFluid(*this, "animateFluid");
  const std::int32_t w = gridWidth, h = gridHeight, stride = w + 1;
  const std::size_t count = static_cast<std::size_t>(stride) * (h + 1);
  // Arrays built while sphere-mapped have no texture coordinates; unbuilt ones have nothing.
  if (positions.size() < 3 * count || texCoords.size() < 2 * count || heights.size() < count ||
      previousHeights.size() < count)
    demoError(
        "Cannot call animateFluid on Fluid %s: its drawing arrays do not hold its %dx%d "
        "grid (built while sphere-mapped, or not built)",
        name, w, h);
  std::swap(previousHeights, heights);
  const float* older = previousHeights.data();  // now the newest heights
  float* newer = heights.data();                // the older ones, overwritten in place
  for (std::int32_t j = 2; j <= h - 2; ++j)
    for (std::int32_t i = 2; i <= w - 2; ++i) {
      const float* p = older + j * stride + i;
      const float s = p[1] + p[-1] + p[stride] + p[-stride] + p[2] + p[-2] + p[2 * stride] +
                      p[-2 * stride] + p[-stride - 1] + p[stride + 1] + p[stride - 1] +
                      p[-stride + 1];
      float& height = newer[j * stride + i];
      const float n = s / 6.0f - height;
      height = n - n * damping;
    }
  for (std::size_t k = 0; k < count; ++k) positions[3 * k + 1] = newer[k] * 1000.0f + position.y;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  for (std::int32_t j = 1; j <= h - 1; ++j)
    for (std::int32_t i = 1; i <= w - 1; ++i) {
      const std::int32_t k = j * stride + i;
      texCoords[2 * k] = static_cast<float>(i) / fw + (newer[k + 1] - newer[k - 1]) * 50.0f;
      texCoords[2 * k + 1] =
          static_cast<float>(j) / fh + (newer[k + stride] - newer[k - stride]) * 50.0f;
    }
  sphereMap = 0;
}

void Mesh::push(float u, float v, float strength) {
  checkIsFluid(*this, "push");
  const std::int32_t w = gridWidth, h = gridHeight, stride = w + 1;
  const float ci = std::trunc(u * static_cast<float>(w + 1));
  const float cj = std::trunc(v * static_cast<float>(h + 1));
  const float r = pushRadius;
  const auto [jFirst, jEnd] = pushRange(cj, r, h);
  const auto [iFirst, iEnd] = pushRange(ci, r, w);
  for (std::int32_t j = jFirst; j < jEnd; ++j)
    for (std::int32_t i = iFirst; i < iEnd; ++i) {
      const float di = static_cast<float>(i) - ci, dj = static_cast<float>(j) - cj;
      const float d2 = di * di + dj * dj;
      if (d2 < r * r) heights[j * stride + i] = (r - std::sqrt(d2)) * strength / r;
    }
}
