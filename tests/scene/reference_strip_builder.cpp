/*
 * Groups a mesh's faces into fans and then strips by plain repeated search. One Reference holds
 * all the state, and fans() has to run first because stripsAndSolos() starts from the inFan marks
 * it leaves. Both take the lowest free face as seed, grow a run from it and hand the run to an
 * append function that writes to out.
 */
#include "tests/scene/reference_strip_builder.h"

#include "base/report.h"
#include "scene/strip_triangle.h"

namespace {

// Outside the range of a 32-bit vertex index, which is why the candidates are held in 64 bits.
constexpr std::int64_t kNoCandidate = -1;

struct Reference {
  const Mesh& mesh;
  std::size_t faceCount;
  std::vector<std::uint8_t> used, inFan;
  std::vector<std::size_t> run;
  StripData out;

  explicit Reference(const Mesh& m)
      : mesh(m), faceCount(m.faces.size()), used(faceCount, 0), inFan(faceCount, 0) {}

  StripTriangle triangle(std::size_t f) const {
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
      // The faces of a short run stay used, so they are not tried again here; stripsAndSolos()
      // frees them, along with the degenerate ones.
      if (run.size() < 3) continue;
      appendFan(mesh, run, out);
      for (std::size_t f : run) inFan[f] = 1;
    }
  }

  // Every scan walks all free faces after the seed.
  template <typename Takes>
  void grow(std::size_t seed, Takes takes) {
    used[seed] = 1;
    run.assign(1, seed);
    StripTriangle current = triangle(seed);
    bool added = true, metFree = true;
    while (added && metFree) {
      added = metFree = false;
      // The seed is the lowest free face, so nothing before it is free. A face passed over is
      // tried again in the next pass, against a newer current.
      for (std::size_t f = seed + 1; f < faceCount; ++f) {
        if (used[f]) continue;
        metFree = true;
        if (!takes(current, triangle(f))) continue;
        used[f] = 1;
        run.push_back(f);
        current = triangle(f);
        added = true;
      }
    }
  }

  void growFan(std::size_t seed) {
    const StripTriangle first = triangle(seed);
    std::int64_t candidates[3] = {first[0], first[1], first[2]};
    auto anyCandidate = [&] {
      return candidates[0] != kNoCandidate || candidates[1] != kNoCandidate ||
             candidates[2] != kNoCandidate;
    };
    grow(seed, [&](const StripTriangle& current, const StripTriangle& face) {
      const int shared = sharedCount(current, face);
      if (shared == 3) demoError("Polygons with same vertices found!\nThis can't be happening!");
      if (shared < 2 || !anyCandidate()) return false;
      // Keeps the corners common to the whole run: (0, 1, 2) then (0, 2, 3) leaves 0 and 2, and
      // (2, 3, 4) leaves 2. After that (3, 4, 5) clears the last one, so it is refused and the fan
      // is over.
      for (std::int64_t& c : candidates)
        if (c != kNoCandidate && !contains(face, static_cast<std::uint32_t>(c))) c = kNoCandidate;
      return anyCandidate();
    });
  }

  void stripsAndSolos() {
    used = inFan;
    for (std::size_t seed = firstFree(); seed < faceCount; seed = firstFree()) {
      growChain(seed);
      appendChainStrips(mesh, run, out);
    }
  }

  void growChain(std::size_t seed) {
    if (degenerate(triangle(seed))) {
      used[seed] = 1;
      run.assign(1, seed);
      return;
    }
    grow(seed, [](const StripTriangle& current, const StripTriangle& face) {
      return !degenerate(face) && sharedCount(current, face) == 2;
    });
  }
};

}  // namespace

StripData referenceMeshStrips(const Mesh& mesh) {
  Reference r(mesh);
  r.fans();
  r.stripsAndSolos();
  return std::move(r.out);
}
