// The mesh deformers: each writes the flat arrays from the records (or, later in the same
// frame, from the flat arrays) and stamps the mesh with the demo time.

#include <algorithm>
#include <cmath>

#include "scene/mesh.h"

namespace {

Vector flatAt(const std::vector<float>& values, std::size_t i) {
  return Vector(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
}

void storeFlat(std::vector<float>& values, std::size_t i, const Vector& v) {
  values[3 * i] = v.x;
  values[3 * i + 1] = v.y;
  values[3 * i + 2] = v.z;
}

// Vertices that have a record and a flat entry.
std::size_t deformable(const Mesh& mesh) {
  // The smallest of the four sizes keeps every access in the deformers' loops in range; with
  // arrays not yet built it is 0 and the loops do nothing.
  return std::min({static_cast<std::size_t>(mesh.vertexCount), mesh.vertices.size(),
                   mesh.positions.size() / 3, mesh.normals.size() / 3});
}

// sx = (1 - base) * ((sin(phase + d / radius * frequency * 6.282) + 1) / 2 + 0.5) + base
float wobbleFactor(float phase, float d, float radius, float frequency, float base) {
  // The inner bracket runs from 0.5 to 1.5, so base 0.5 gives factors from 0.75 to 1.25 and base 1
  // leaves the shape alone.
  return (1.0f - base) *
             ((std::sin(phase + d / radius * frequency * 6.282f) + 1.0f) / 2.0f + 0.5f) +
         base;
}

}  // namespace

void Mesh::twist(const Vector& axis, Vector direction, float amount) {
  if (positions.empty() || normals.empty()) buildArrays();
  direction.normalize();
  if (axis.length() > 0.0f) {
    const bool compound = deformedThisFrame();
    const Matrix toPivot = translationMatrix(-position), fromPivot = translationMatrix(position);
    const std::size_t n = deformable(*this);
    for (std::size_t i = 0; i < n; ++i) {
      const Vector p = compound ? flatAt(positions, i) : vertices[i].position;
      // The angle grows with the distance along direction: with radius 10 and amount 2, a vertex 5
      // units out turns by 1, one 5 units behind by -1.
      const float angle = dot(p - position, direction) / radius * amount;
      const Matrix r = rotationMatrix(axis, angle);
      const Matrix about = toPivot.mul(r).mul(fromPivot);
      storeFlat(positions, i, about.transform(p));
      // Normals take the rotation without the shift to and from the pivot, which would distort a
      // direction.
      storeFlat(normals, i, r.transform(vertices[i].normal));
    }
  }
  deformTime = currentDemoTime();
}

// Starts from the record positions even when another deformer ran in this frame, and so replaces
// its result. To combine the two, wobble first and twist afterwards.
void Mesh::wobble(float phaseX, float phaseY, float phaseZ, float base, float frequencyX,
                  float frequencyY, float frequencyZ) {
  if (positions.empty()) buildArrays();
  const std::size_t n = deformable(*this);
  for (std::size_t i = 0; i < n; ++i) {
    const Vector d = vertices[i].position - position;
    const float sx = wobbleFactor(phaseX, d.x, radius, frequencyX, base);
    const float sy = wobbleFactor(phaseY, d.y, radius, frequencyY, base);
    const float sz = wobbleFactor(phaseZ, d.z, radius, frequencyZ, base);
    storeFlat(positions, i, Vector(d.x * sx, d.y * sy, d.z * sz) + position);
  }
  // The stamp must come before computeNormals, which otherwise would read the undeformed records
  // and leave the flat normals as they were.
  deformTime = currentDemoTime();
  computeNormals(1);
}

// With t = 0.25, x values 0 and 8 blend to 2. The arrays must already be built, and vertices
// beyond the shortest mesh keep their flat values.
void Mesh::morph(const Mesh& a, const Mesh& b, float t) {
  const std::size_t n = std::min({deformable(*this), a.vertices.size(), b.vertices.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex& va = a.vertices[i];
    const Vertex& vb = b.vertices[i];
    storeFlat(positions, i, va.position * (1.0f - t) + vb.position * t);
    storeFlat(normals, i, va.normal * (1.0f - t) + vb.normal * t);
  }
  deformTime = currentDemoTime();
}

void Mesh::waveTexCoords(float speed, float amplitude, float time) {
  const std::size_t n =
      std::min({static_cast<std::size_t>(vertexCount), vertices.size(), texCoords.size() / 2});
  for (std::size_t i = 0; i < n; ++i) {
    // cos(i) gives each vertex its own pace and sense on a circle of radius amplitude around its
    // record coordinates, so calls do not add up.
    const float k = std::cos(static_cast<float>(i)) * time * speed;
    texCoords[2 * i] = vertices[i].u + std::sin(k) * amplitude;
    texCoords[2 * i + 1] = vertices[i].v + std::cos(k) * amplitude;
  }
}
