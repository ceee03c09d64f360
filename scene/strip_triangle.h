#pragma once
// A face's three vertex indices as the strip builder compares them.

#include <array>
#include <cstdint>

#include "scene/mesh.h"

using StripTriangle = std::array<std::uint32_t, 3>;

inline StripTriangle triangleOf(const Mesh& mesh, std::size_t face) {
  const std::uint32_t* v = mesh.faces[face].vertexIndices;
  return {v[0], v[1], v[2]};
}

inline bool contains(const StripTriangle& t, std::uint32_t v) {
  return t[0] == v || t[1] == v || t[2] == v;
}

// How many of the current triangle's corners are among the face's vertices.
inline int sharedCount(const StripTriangle& current, const StripTriangle& face) {
  return contains(face, current[0]) + contains(face, current[1]) + contains(face, current[2]);
}

// Zero area: a vertex index repeats.
inline bool degenerate(const StripTriangle& t) {
  return t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
}
