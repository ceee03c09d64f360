#pragma once
// Grid meshes for the benchmarks: two faces per cell over vertices laid out row by row.

#include <cstdint>

#include "scene/mesh.h"

// The faces of a grid of columns x rows cells whose vertex (i, j) has the index
// j * (columns + 1) + i: (a, c, b) and (b, c, d) for the cell's corners a = (i, j),
// b = (i + 1, j), c = (i, j + 1) and d = (i + 1, j + 1).
inline void addGridFaces(Mesh& mesh, int columns, int rows) {
  const auto stride = static_cast<std::uint32_t>(columns + 1);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const std::uint32_t a =
          static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
      const std::uint32_t b = a + 1, c = a + stride, d = c + 1;
      Face f1, f2;
      f1.vertexIndices[0] = a, f1.vertexIndices[1] = c, f1.vertexIndices[2] = b;
      f2.vertexIndices[0] = b, f2.vertexIndices[1] = c, f2.vertexIndices[2] = d;
      mesh.faces.push_back(f1);
      mesh.faces.push_back(f2);
    }
}
