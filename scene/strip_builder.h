#pragma once
// The strip builder: decomposes a mesh's faces into triangle fans, triangle strips and single
// triangles (solos), working on face indices and the faces' vertex indices only. Its output,
// order and content, is what the strip cache stores, so it is fixed by the algorithm:
//   phase 1 takes every face that is still free, in index order, as a seed and grows a run from
//   it: scanning the later free faces in index order (again and again while a scan adds one), a
//   face joins when it shares an edge with the last one joined and keeps a vertex common to all;
//   runs of three or more become fans;
//   phase 2 grows chains of edge-sharing faces in the same way from what no fan took and cuts
//   them into strips of two or more faces and solos.
// Faces whose vertex indices repeat (zero area) take part in neither: each becomes a solo.
// Scanning only the faces on the last face's edges gives the same runs as scanning all faces,
// in time linear in the face count (strip_builder.cpp); the runs become fans and strips in
// strip_runs.cpp.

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

// Shows "<mesh> face <seed>/<faces>" for every fan seed. Fatal on two faces with the same three
// vertices met while a fan grows, and on a fan face that does not bring exactly one new vertex.
StripData buildMeshStrips(const Mesh& mesh);

// Phase 1's fan from a run of three or more face indices, each sharing an edge with the one
// before it and all sharing one vertex; appended to `out`. Fatal "cracking up!!!" when a face
// does not bring exactly one new vertex.
void appendFan(const Mesh& mesh, const std::vector<std::size_t>& run, StripData& out);

// Phase 2's cut of a chain (face indices, each face sharing exactly two vertices with the one
// before it) into strips of two or more faces and solos, appended to `out`.
void appendChainStrips(const Mesh& mesh, const std::vector<std::size_t>& chain, StripData& out);
