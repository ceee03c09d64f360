#include "scene/strip_builder.h"

#include <array>

#include "scene/scene.h"
#include "shell/report.h"
#include "shell/splash.h"

namespace {

using Triangle = std::array<std::uint32_t, 3>;

bool contains(const Triangle& t, std::uint32_t v) { return t[0] == v || t[1] == v || t[2] == v; }

// How many of the current triangle's corners are among the face's vertices.
int sharedCount(const Triangle& current, const Triangle& face) {
  return contains(face, current[0]) + contains(face, current[1]) + contains(face, current[2]);
}

bool degenerate(const Triangle& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }

// The first corner (in face order) whose vertex is not in the other triangle; -1 if none.
int cornerNotIn(const Triangle& face, const Triangle& other) {
  for (int k = 0; k < 3; ++k)
    if (!contains(other, face[k])) return k;
  return -1;
}

Triangle triangleOf(const Mesh& mesh, std::size_t f) {
  const std::uint32_t* v = mesh.faces[f].vertexIndices;
  return {v[0], v[1], v[2]};
}

std::uint32_t textureOf(const Mesh& mesh, std::size_t f, int corner) {
  return static_cast<std::uint32_t>(mesh.faces[f].textureIndices[corner]);  // -1 stays all ones
}

constexpr std::int64_t kNoCandidate = -1;

struct Builder {
  const Mesh& mesh;
  std::size_t faceCount;
  std::vector<std::uint8_t> used, inFan;
  std::vector<std::size_t> run;
  StripData out;

  Triangle triangle(std::size_t f) const { return triangleOf(mesh, f); }
  std::uint32_t texture(std::size_t f, int corner) const { return textureOf(mesh, f, corner); }
  std::size_t firstFree() const {
    for (std::size_t f = 0; f < faceCount; ++f)
      if (!used[f]) return f;
    return faceCount;
  }

  void fans();
  void growFan(std::size_t seed);
  void emitFan();
  void stripsAndSolos();
  void growChain(std::size_t seed);
};

// ---- Phase 1: fans -----------------------------------------------------------------------

void Builder::fans() {
  for (std::size_t f = 0; f < faceCount; ++f) used[f] = degenerate(triangle(f));
  for (std::size_t seed = firstFree(); seed < faceCount; seed = firstFree()) {
    progressAt(0, "%s face %d/%d\n", mesh.name, static_cast<int>(seed),
               static_cast<int>(faceCount));
    growFan(seed);
    if (run.size() >= 3) emitFan();
  }
}

void Builder::growFan(std::size_t seed) {
  used[seed] = 1;
  run.assign(1, seed);
  Triangle current = triangle(seed);
  std::int64_t candidates[3] = {current[0], current[1], current[2]};
  auto anyCandidate = [&] {
    return candidates[0] != kNoCandidate || candidates[1] != kNoCandidate ||
           candidates[2] != kNoCandidate;
  };
  bool added = true;
  while (added) {
    added = false;
    for (std::size_t f = seed + 1; f < faceCount; ++f) {
      if (used[f]) continue;
      const Triangle face = triangle(f);
      const int shared = sharedCount(current, face);
      if (shared == 3) demoError("Polygons with same vertices found!\nThis can't be happening!");
      if (shared < 2 || !anyCandidate()) continue;
      // A refused face still removes candidates: the fan can then no longer grow.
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

void Builder::emitFan() {
  const std::size_t k = run.size();
  const Triangle f0 = triangle(run[0]), f1 = triangle(run[1]), f2 = triangle(run[2]);
  const int x = cornerNotIn(f0, f1);
  const int first = x == 0 ? 1 : 0, second = x == 2 ? 1 : 2;  // the other two, in face order
  const bool firstIsRim = !contains(f2, f0[first]);
  const int rim = firstIsRim ? first : second, centre = firstIsRim ? second : first;
  IndexList fan = {static_cast<std::uint32_t>(k + 2), f0[centre], f0[x], f0[rim]};
  IndexList textures = {0, texture(run[0], centre), texture(run[0], x), texture(run[0], rim)};
  const std::uint32_t c = f0[centre];
  std::uint32_t p = f0[x], q = f0[rim];
  for (std::size_t i = 1; i < k; ++i) {
    const Triangle face = triangle(run[i]);
    int outside = 0, corner = -1;
    for (int m = 0; m < 3; ++m)
      if (face[m] != c && face[m] != p && face[m] != q) ++outside, corner = m;
    if (outside != 1) demoError("cracking up!!!");
    fan.push_back(face[corner]);
    textures.push_back(texture(run[i], corner));
    p = q;
    q = face[corner];
  }
  for (std::size_t f : run) inFan[f] = 1;
  out.fans.push_back(std::move(fan));
  out.fanTextureIndices.push_back(std::move(textures));
}

// ---- Phase 2: strips and solos -----------------------------------------------------------

// A strip from chain position s on; returns the number of faces it took (two or more).
std::size_t emitStrip(const Mesh& mesh, const std::vector<std::size_t>& run, std::size_t s,
                      StripData& out) {
  const std::size_t f = run[s];
  const Triangle f0 = triangleOf(mesh, f), f1 = triangleOf(mesh, run[s + 1]),
                 f2 = triangleOf(mesh, run[s + 2]);
  const int first = cornerNotIn(f0, f1);
  const int a = first == 0 ? 1 : 0, b = first == 2 ? 1 : 2;  // the other two, in face order
  const int second = !contains(f2, f0[a]) ? a : b, third = second == a ? b : a;
  IndexList strip = {0, f0[first], f0[second], f0[third]};
  IndexList textures = {0, textureOf(mesh, f, first), textureOf(mesh, f, second),
                        textureOf(mesh, f, third)};
  std::size_t faces = 1;
  for (std::size_t t = s + 1; t < run.size(); ++t) {
    const Triangle face = triangleOf(mesh, run[t]);
    const std::uint32_t w1 = strip[strip.size() - 2], w2 = strip.back();
    int outside = 0, corner = -1;
    for (int m = 0; m < 3; ++m)
      if (face[m] != w1 && face[m] != w2) ++outside, corner = m;
    if (outside != 1) break;
    strip.push_back(face[corner]);
    textures.push_back(textureOf(mesh, run[t], corner));
    ++faces;
  }
  strip[0] = static_cast<std::uint32_t>(faces + 2);
  out.strips.push_back(std::move(strip));
  out.stripTextureIndices.push_back(std::move(textures));
  return faces;
}

// The last two faces of a chain: one strip of four vertices.
void emitPair(const Mesh& mesh, const std::vector<std::size_t>& run, std::size_t s,
              StripData& out) {
  const std::size_t f = run[s], g = run[s + 1];
  const Triangle f0 = triangleOf(mesh, f), f1 = triangleOf(mesh, g);
  const int lone = cornerNotIn(f0, f1);  // 0: (a, b, c); 1: (b, a, c); 2: (c, a, b)
  const int order[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
  const int* o = order[lone];
  const int fourth = cornerNotIn(f1, f0);
  out.strips.push_back({4, f0[o[0]], f0[o[1]], f0[o[2]], f1[fourth]});
  out.stripTextureIndices.push_back({0, textureOf(mesh, f, o[0]), textureOf(mesh, f, o[1]),
                                     textureOf(mesh, f, o[2]), textureOf(mesh, g, fourth)});
}

void Builder::stripsAndSolos() {
  used = inFan;
  for (std::size_t seed = firstFree(); seed < faceCount; seed = firstFree()) {
    growChain(seed);
    appendChainStrips(mesh, run, out);
  }
}

// Every face of the chain shares exactly one edge's two vertices with the one before it.
void Builder::growChain(std::size_t seed) {
  used[seed] = 1;
  run.assign(1, seed);
  Triangle current = triangle(seed);
  bool added = !degenerate(current);
  while (added) {
    added = false;
    for (std::size_t f = seed + 1; f < faceCount; ++f) {
      if (used[f]) continue;
      const Triangle face = triangle(f);
      if (degenerate(face) || sharedCount(current, face) != 2) continue;
      used[f] = 1;
      run.push_back(f);
      current = face;
      added = true;
    }
  }
}

}  // namespace

void appendChainStrips(const Mesh& mesh, const std::vector<std::size_t>& chain, StripData& out) {
  std::size_t s = 0;
  while (s < chain.size()) {
    const std::size_t remaining = chain.size() - s;
    if (remaining >= 3) {
      s += emitStrip(mesh, chain, s, out);
    } else if (remaining == 2) {
      emitPair(mesh, chain, s, out);
      s += 2;
    } else {
      const Triangle t = triangleOf(mesh, chain[s]);
      out.solos.insert(out.solos.end(), t.begin(), t.end());
      s += 1;
    }
  }
}

StripData buildMeshStrips(const Mesh& mesh) {
  Builder b{mesh, mesh.faces.size(), {}, {}, {}, {}};
  b.used.assign(b.faceCount, 0);
  b.inFan.assign(b.faceCount, 0);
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
