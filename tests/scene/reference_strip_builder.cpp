#include "tests/scene/reference_strip_builder.h"

#include <array>

#include "base/report.h"

namespace {

using Triangle = std::array<std::uint32_t, 3>;

bool contains(const Triangle& t, std::uint32_t v) { return t[0] == v || t[1] == v || t[2] == v; }

int sharedCount(const Triangle& current, const Triangle& face) {
  return contains(face, current[0]) + contains(face, current[1]) + contains(face, current[2]);
}

bool degenerate(const Triangle& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }

constexpr std::int64_t kNoCandidate = -1;

struct Reference {
  const Mesh& mesh;
  std::size_t faceCount;
  std::vector<std::uint8_t> used, inFan;
  std::vector<std::size_t> run;
  StripData out;

  explicit Reference(const Mesh& m)
      : mesh(m), faceCount(m.faces.size()), used(faceCount, 0), inFan(faceCount, 0) {}

  Triangle triangle(std::size_t f) const {
    const std::uint32_t* v = mesh.faces[f].vertexIndices;
    return {v[0], v[1], v[2]};
  }
  // Searched from face 0 every time.
  std::size_t firstFree() const {
    for (std::size_t f = 0; f < faceCount; ++f)
      if (!used[f]) return f;
    return faceCount;
  }

  void fans() {
    for (std::size_t f = 0; f < faceCount; ++f) used[f] = degenerate(triangle(f));
    for (std::size_t seed = firstFree(); seed < faceCount; seed = firstFree()) {
      growFan(seed);
      if (run.size() < 3) continue;
      appendFan(mesh, run, out);
      for (std::size_t f : run) inFan[f] = 1;
    }
  }

  void growFan(std::size_t seed) {
    used[seed] = 1;
    run.assign(1, seed);
    Triangle current = triangle(seed);
    std::int64_t candidates[3] = {current[0], current[1], current[2]};
    auto anyCandidate = [&] {
      return candidates[0] != kNoCandidate || candidates[1] != kNoCandidate ||
             candidates[2] != kNoCandidate;
    };
    bool added = true, metFree = true;
    while (added && metFree) {
      added = metFree = false;
      for (std::size_t f = seed + 1; f < faceCount; ++f) {
        if (used[f]) continue;
        metFree = true;
        const Triangle face = triangle(f);
        const int shared = sharedCount(current, face);
        if (shared == 3) demoError("Polygons with same vertices found!\nThis can't be happening!");
        if (shared < 2 || !anyCandidate()) continue;
        for (std::int64_t& c : candidates)
          if (c != kNoCandidate && !contains(face, static_cast<std::uint32_t>(c))) c = kNoCandidate;
        if (!anyCandidate()) continue;
        used[f] = 1;
        run.push_back(f);
        current = face;
        added = true;
      }
    }
  }

  void stripsAndSolos() {
    used = inFan;
    for (std::size_t seed = firstFree(); seed < faceCount; seed = firstFree()) {
      growChain(seed);
      appendChainStrips(mesh, run, out);
    }
  }

  void growChain(std::size_t seed) {
    used[seed] = 1;
    run.assign(1, seed);
    Triangle current = triangle(seed);
    bool added = !degenerate(current), metFree = true;
    while (added && metFree) {
      added = metFree = false;
      for (std::size_t f = seed + 1; f < faceCount; ++f) {
        if (used[f]) continue;
        metFree = true;
        const Triangle face = triangle(f);
        if (degenerate(face) || sharedCount(current, face) != 2) continue;
        used[f] = 1;
        run.push_back(f);
        current = face;
        added = true;
      }
    }
  }
};

}  // namespace

StripData referenceMeshStrips(const Mesh& mesh) {
  Reference r(mesh);
  r.fans();
  r.stripsAndSolos();
  return std::move(r.out);
}
