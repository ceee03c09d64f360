#include "scene/strip_builder.h"

#include <algorithm>

#include "base/progress.h"
#include "base/report.h"
#include "scene/scene.h"
#include "scene/strip_triangle.h"

// A scan over the later free faces changes something only at faces that share two vertices,
// that is an edge, with the face the run last took: all others are passed over. So a scan
// visits, in index order, just the free faces on the current face's three edges, found through
// an edge index; a scan that takes a face goes on from there with that face's edges. The
// result is the same as scanning every face, at the cost of a few edges per step.

namespace {

// For each face with three different vertices its three edges; for each edge the faces on it,
// in index order.
struct EdgeIndex {
  std::vector<std::uint32_t> faceEdges;  // 3 per face
  std::vector<std::uint32_t> edgeStart;  // per edge, into edgeFaces; one more at the end
  std::vector<std::uint32_t> edgeFaces;

  explicit EdgeIndex(const Mesh& mesh) {
    const std::size_t n = mesh.faces.size();
    struct Item {
      std::uint64_t edge;
      std::uint32_t face, corner;
    };
    std::vector<Item> items;
    items.reserve(3 * n);
    for (std::size_t f = 0; f < n; ++f) {
      const StripTriangle t = triangleOf(mesh, f);
      if (degenerate(t)) continue;
      for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t a = t[k], b = t[(k + 1) % 3];
        const std::uint64_t edge =
            static_cast<std::uint64_t>(std::min(a, b)) << 32 | std::max(a, b);
        items.push_back({edge, static_cast<std::uint32_t>(f), k});
      }
    }
    std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
      return x.edge < y.edge || (x.edge == y.edge && x.face < y.face);
    });
    faceEdges.assign(3 * n, 0);
    edgeFaces.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i == 0 || items[i].edge != items[i - 1].edge)
        edgeStart.push_back(static_cast<std::uint32_t>(edgeFaces.size()));
      faceEdges[3 * items[i].face + items[i].corner] =
          static_cast<std::uint32_t>(edgeStart.size() - 1);
      edgeFaces.push_back(items[i].face);
    }
    edgeStart.push_back(static_cast<std::uint32_t>(edgeFaces.size()));
  }
};

constexpr std::int64_t kNoCandidate = -1;

struct Builder {
  const Mesh& mesh;
  std::size_t faceCount;
  EdgeIndex edges;
  std::vector<std::uint8_t> used, inFan;
  std::vector<std::size_t> run;
  std::size_t nextSeed = 0;  // every face before it is used
  StripData out;

  Builder(const Mesh& m)
      : mesh(m), faceCount(m.faces.size()), edges(m), used(faceCount, 0), inFan(faceCount, 0) {}

  std::size_t firstFree() {
    while (nextSeed < faceCount && used[nextSeed]) ++nextSeed;
    return nextSeed;
  }
  // The first free face after `after` that shares an edge with `face`; faceCount if none.
  std::size_t nextNeighbour(std::size_t face, std::size_t after) const;

  template <typename Takes>
  void grow(std::size_t seed, Takes takes);
  void fans();
  void growFan(std::size_t seed);
  void stripsAndSolos();
  void growChain(std::size_t seed);
};

std::size_t Builder::nextNeighbour(std::size_t face, std::size_t after) const {
  std::size_t best = faceCount;
  for (int k = 0; k < 3; ++k) {
    const std::uint32_t edge = edges.faceEdges[3 * face + k];
    const auto end = edges.edgeFaces.begin() + edges.edgeStart[edge + 1];
    auto it = std::upper_bound(edges.edgeFaces.begin() + edges.edgeStart[edge], end,
                               static_cast<std::uint32_t>(after));
    while (it != end && used[*it]) ++it;
    if (it != end) best = std::min<std::size_t>(best, *it);
  }
  return best;
}

// ---- Phase 1: fans -----------------------------------------------------------------------

void Builder::fans() {
  for (std::size_t f = 0; f < faceCount; ++f) used[f] = degenerate(triangleOf(mesh, f));
  for (std::size_t seed = firstFree(); seed < faceCount; seed = firstFree()) {
    progressAt(0, "%s face %d/%d\n", mesh.name, static_cast<int>(seed),
               static_cast<int>(faceCount));
    growFan(seed);
    if (run.size() < 3) continue;
    appendFan(mesh, run, out);
    for (std::size_t f : run) inFan[f] = 1;
  }
}

// Grows the run from the seed: scans the free faces after it that share an edge with the face
// last taken, in index order, again as long as a scan takes one. `takes`(last, face) decides.
template <typename Takes>
void Builder::grow(std::size_t seed, Takes takes) {
  used[seed] = 1;
  run.assign(1, seed);
  std::size_t current = seed;
  bool added = true;
  while (added) {
    added = false;
    for (std::size_t f = nextNeighbour(current, seed); f < faceCount;
         f = nextNeighbour(current, f)) {
      if (!takes(triangleOf(mesh, current), triangleOf(mesh, f))) continue;
      used[f] = 1;
      run.push_back(f);
      current = f;
      added = true;
    }
  }
}

// A face joins while some vertex of the seed is in every face met so far.
void Builder::growFan(std::size_t seed) {
  const StripTriangle first = triangleOf(mesh, seed);
  std::int64_t candidates[3] = {first[0], first[1], first[2]};
  auto anyCandidate = [&] {
    return candidates[0] != kNoCandidate || candidates[1] != kNoCandidate ||
           candidates[2] != kNoCandidate;
  };
  grow(seed, [&](const StripTriangle& last, const StripTriangle& face) {
    if (sharedCount(last, face) == 3)
      demoError("Polygons with same vertices found!\nThis can't be happening!");
    if (!anyCandidate()) return false;
    // A refused face still removes candidates: the fan can then no longer grow.
    for (std::int64_t& c : candidates)
      if (c != kNoCandidate && !contains(face, static_cast<std::uint32_t>(c))) c = kNoCandidate;
    return anyCandidate();
  });
}

// ---- Phase 2: strips and solos -----------------------------------------------------------

void Builder::stripsAndSolos() {
  used = inFan;
  nextSeed = 0;
  for (std::size_t seed = firstFree(); seed < faceCount; seed = firstFree()) {
    growChain(seed);
    appendChainStrips(mesh, run, out);
  }
}

// Every face of the chain shares exactly two vertices with the one before it; a face with the
// same three vertices as the last one does not join, and a zero-area seed stays alone.
void Builder::growChain(std::size_t seed) {
  if (degenerate(triangleOf(mesh, seed))) {
    used[seed] = 1;
    run.assign(1, seed);
    return;
  }
  grow(seed, [](const StripTriangle& last, const StripTriangle& face) {
    return sharedCount(last, face) == 2;
  });
}

}  // namespace

StripData buildMeshStrips(const Mesh& mesh) {
  Builder b(mesh);
  b.fans();
  b.stripsAndSolos();
  return std::move(b.out);
}

void Scene::buildStrips(std::uint8_t fill) {
  if (!meshes) return;
  for (const auto& entry : *meshes) {
    Mesh& mesh = *entry;
    if (mesh.faces.empty()) continue;
    StripData data = buildMeshStrips(mesh);
    if (!fill) {
      mesh.fanCount = static_cast<std::uint32_t>(data.fans.size());
      mesh.fans.emplace(mesh.fanCount);
      mesh.fanTextureIndices.assign(mesh.fanCount, {});
      demoLog("mesh %s %d fans ", mesh.name, static_cast<int>(mesh.fanCount));
      mesh.stripCount = static_cast<std::uint32_t>(data.strips.size());
      mesh.soloCount = static_cast<std::uint32_t>(data.solos.size() / 3);
      mesh.strips.emplace(mesh.stripCount);
      mesh.stripTextureIndices.assign(mesh.stripCount, {});
      mesh.solos.emplace(3 * static_cast<std::size_t>(mesh.soloCount));
      demoLog("%d strips %d solos\n", static_cast<int>(mesh.stripCount),
              static_cast<int>(mesh.soloCount));
      continue;
    }
    mesh.fans = std::move(data.fans);
    mesh.fanTextureIndices = std::move(data.fanTextureIndices);
    mesh.strips = std::move(data.strips);
    mesh.stripTextureIndices = std::move(data.stripTextureIndices);
    mesh.solos = std::move(data.solos);
  }
}
