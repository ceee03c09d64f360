#pragma once
// Meshes for the strip builder and cache tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "scene/mesh.h"
#include "scene/strip_builder.h"

using FaceList = std::vector<std::array<std::uint32_t, 3>>;

// Texture index of corner k of face f: 10 f + k, so a list shows which corner it came from.
inline void setFaces(Mesh& mesh, const FaceList& faces) {
  mesh.faces.clear();
  for (std::size_t f = 0; f < faces.size(); ++f) {
    Face face;
    for (int k = 0; k < 3; ++k) {
      face.vertexIndices[k] = faces[f][k];
      face.textureIndices[k] = static_cast<std::int32_t>(10 * f + k);
    }
    mesh.faces.push_back(face);
  }
}

// A grid of w x h cells in the z = 0 plane, counter-clockwise seen from +z; each cell's
// diagonal picked by `pattern` (0: always the same, otherwise mixed).
inline void makeGrid(Mesh& mesh, int w, int h, unsigned pattern = 0) {
  mesh.vertices.clear();
  for (int j = 0; j <= h; ++j)
    for (int i = 0; i <= w; ++i) {
      Vertex v;
      v.position = Vector(static_cast<float>(i), static_cast<float>(j), 0);
      v.normal = Vector(0, 0, 1);
      v.u = static_cast<float>(i) / static_cast<float>(w);
      v.v = static_cast<float>(j) / static_cast<float>(h);
      mesh.vertices.push_back(v);
    }
  FaceList faces;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const std::uint32_t a = j * (w + 1) + i, b = a + 1, c = a + w + 1, d = c + 1;
      if (pattern == 0 || ((i * 7 + j * 3 + pattern) % 5) < 3) {
        faces.push_back({a, b, c});
        faces.push_back({b, d, c});
      } else {
        faces.push_back({a, b, d});
        faces.push_back({a, d, c});
      }
    }
  setFaces(mesh, faces);
}

// A closed sphere of `rings` x `segments` quads with fans at the poles, counter-clockwise seen
// from outside, with outward vertex normals.
inline void makeSphere(Mesh& mesh, int rings, int segments, float radius = 1.0f) {
  mesh.vertices.clear();
  auto add = [&](float x, float y, float z) {
    Vertex v;
    v.position = Vector(x * radius, y * radius, z * radius);
    v.normal = Vector(x, y, z);
    mesh.vertices.push_back(v);
  };
  const float pi = 3.14159265f;
  add(0, 1, 0);  // north pole
  for (int r = 1; r < rings; ++r) {
    const float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const float phi = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
      add(std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi));
    }
  }
  add(0, -1, 0);  // south pole
  const std::uint32_t south = static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  auto ring = [&](int r, int s) {
    return static_cast<std::uint32_t>(1 + (r - 1) * segments + (s % segments));
  };
  FaceList faces;
  for (int s = 0; s < segments; ++s) faces.push_back({0, ring(1, s), ring(1, s + 1)});
  for (int r = 1; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      faces.push_back({ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
      faces.push_back({ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
    }
  for (int s = 0; s < segments; ++s)
    faces.push_back({south, ring(rings - 1, s + 1), ring(rings - 1, s)});
  setFaces(mesh, faces);
}

// Faces in a shuffled order, each with its corners turned by a random amount (the winding
// stays).
inline void shuffleFaces(Mesh& mesh, unsigned seed) {
  std::mt19937 random(seed);
  std::shuffle(mesh.faces.begin(), mesh.faces.end(), random);
  for (Face& f : mesh.faces) {
    const int turn = static_cast<int>(random() % 3);
    std::rotate(f.vertexIndices, f.vertexIndices + turn, f.vertexIndices + 3);
    std::rotate(f.textureIndices, f.textureIndices + turn, f.textureIndices + 3);
  }
}
