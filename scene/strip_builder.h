#pragma once
// The strip builder: decomposes a mesh's faces into triangle fans, triangle strips and single
// triangles (solos), working on face indices and the faces' vertex indices only. Its output,
// order and content, is what the strip cache stores, so it is fixed by the algorithm:
//   phase 1 grows a fan from every face that is still free (the seed), faces joining when they
//   share an edge with the last one and keep a common vertex; runs of three or more become fans;
//   phase 2 grows chains of edge-sharing faces from the rest and cuts them into strips of two or
//   more faces and solos.
// Faces whose vertex indices repeat (zero area) take part in neither: each becomes a solo.

#include <cstdint>
#include <vector>

#include "scene/mesh.h"

struct StripData {
  std::vector<IndexList> fans;                 // [n, centre, v2 ... vn], n >= 5
  std::vector<IndexList> fanTextureIndices;    // [0, t1 ... tn]
  std::vector<IndexList> strips;               // [n, v1 ... vn], n >= 4
  std::vector<IndexList> stripTextureIndices;  // [0, t1 ... tn]
  std::vector<std::uint32_t> solos;            // three vertex indices each
};

// Phase 2's cut of a chain (face indices, each face sharing exactly two vertices with the one
// before it) into strips of two or more faces and solos, appended to `out`.
void appendChainStrips(const Mesh& mesh, const std::vector<std::size_t>& chain, StripData& out);

// Shows "<mesh> face <seed>/<faces>" for every fan seed. Fatal on two faces with the same three
// vertices met while a fan grows, and on a fan face that does not bring exactly one new vertex.
StripData buildMeshStrips(const Mesh& mesh);
