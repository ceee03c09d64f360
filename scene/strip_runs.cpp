// Turning the builder's runs of faces into fans, strips and solos, with the texture-vertex index
// of every vertex as the face that brought it gives it for that corner.

#include "base/report.h"
#include "scene/strip_builder.h"
#include "scene/strip_triangle.h"

namespace {

// The first corner (in face order) whose vertex is not in the other triangle; -1 if none.
int cornerNotIn(const StripTriangle& face, const StripTriangle& other) {
  for (int k = 0; k < 3; ++k)
    if (!contains(other, face[k])) return k;
  return -1;
}

std::uint32_t textureOf(const Mesh& mesh, std::size_t f, int corner) {
  return static_cast<std::uint32_t>(mesh.faces[f].textureIndices[corner]);  // -1 stays all ones
}

// The corner of `face` outside the window of three vertices, or -1 unless exactly one is.
int loneCornerOutside(const StripTriangle& face, std::uint32_t a, std::uint32_t b,
                      std::uint32_t c) {
  int outside = 0, corner = -1;
  for (int m = 0; m < 3; ++m)
    if (face[m] != a && face[m] != b && face[m] != c) ++outside, corner = m;
  return outside == 1 ? corner : -1;
}

// A strip from chain position s on; returns the number of faces it took (two or more).
std::size_t appendStrip(const Mesh& mesh, const std::vector<std::size_t>& chain, std::size_t s,
                        StripData& out) {
  const std::size_t f = chain[s];
  const StripTriangle f0 = triangleOf(mesh, f), f1 = triangleOf(mesh, chain[s + 1]),
                      f2 = triangleOf(mesh, chain[s + 2]);
  const int first = cornerNotIn(f0, f1);
  const int a = first == 0 ? 1 : 0, b = first == 2 ? 1 : 2;  // the other two, in face order
  const int second = !contains(f2, f0[a]) ? a : b, third = second == a ? b : a;
  IndexList strip = {0, f0[first], f0[second], f0[third]};
  IndexList textures = {0, textureOf(mesh, f, first), textureOf(mesh, f, second),
                        textureOf(mesh, f, third)};
  std::size_t faces = 1;
  for (std::size_t t = s + 1; t < chain.size(); ++t) {
    const std::uint32_t w1 = strip[strip.size() - 2], w2 = strip.back();
    // One vertex outside the strip's last edge, the other two on it (w2 twice stands for the
    // edge's two ends).
    const int corner = loneCornerOutside(triangleOf(mesh, chain[t]), w1, w2, w2);
    if (corner < 0) break;
    strip.push_back(mesh.faces[chain[t]].vertexIndices[corner]);
    textures.push_back(textureOf(mesh, chain[t], corner));
    ++faces;
  }
  strip[0] = static_cast<std::uint32_t>(faces + 2);
  out.strips.push_back(std::move(strip));
  out.stripTextureIndices.push_back(std::move(textures));
  return faces;
}

// The last two faces of a chain: one strip of four vertices, from the first face's corner that
// the second lacks: (a, b, c), (b, a, c) or (c, a, b).
void appendPair(const Mesh& mesh, std::size_t f, std::size_t g, StripData& out) {
  const StripTriangle f0 = triangleOf(mesh, f), f1 = triangleOf(mesh, g);
  static constexpr int kOrder[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
  const int* o = kOrder[cornerNotIn(f0, f1)];
  const int fourth = cornerNotIn(f1, f0);
  out.strips.push_back({4, f0[o[0]], f0[o[1]], f0[o[2]], f1[fourth]});
  out.stripTextureIndices.push_back({0, textureOf(mesh, f, o[0]), textureOf(mesh, f, o[1]),
                                     textureOf(mesh, f, o[2]), textureOf(mesh, g, fourth)});
}

}  // namespace

void appendFan(const Mesh& mesh, const std::vector<std::size_t>& run, StripData& out) {
  const std::size_t k = run.size();
  const StripTriangle f0 = triangleOf(mesh, run[0]), f1 = triangleOf(mesh, run[1]),
                      f2 = triangleOf(mesh, run[2]);
  // X: the seed's corner the second face lacks; of the other two (in face order) the centre is
  // the first unless the third face lacks it.
  const int x = cornerNotIn(f0, f1);
  const int first = x == 0 ? 1 : 0, second = x == 2 ? 1 : 2;
  const bool firstIsRim = !contains(f2, f0[first]);
  const int rim = firstIsRim ? first : second, centre = firstIsRim ? second : first;
  IndexList fan = {static_cast<std::uint32_t>(k + 2), f0[centre], f0[x], f0[rim]};
  IndexList textures = {0, textureOf(mesh, run[0], centre), textureOf(mesh, run[0], x),
                        textureOf(mesh, run[0], rim)};
  // The window (centre, p, q) slides along the rim: each face brings the vertex outside it.
  const std::uint32_t c = f0[centre];
  std::uint32_t p = f0[x], q = f0[rim];
  for (std::size_t i = 1; i < k; ++i) {
    const int corner = loneCornerOutside(triangleOf(mesh, run[i]), c, p, q);
    if (corner < 0) demoError("cracking up!!!");
    const std::uint32_t v = mesh.faces[run[i]].vertexIndices[corner];
    fan.push_back(v);
    textures.push_back(textureOf(mesh, run[i], corner));
    p = q;
    q = v;
  }
  out.fans.push_back(std::move(fan));
  out.fanTextureIndices.push_back(std::move(textures));
}

void appendChainStrips(const Mesh& mesh, const std::vector<std::size_t>& chain, StripData& out) {
  std::size_t s = 0;
  while (s < chain.size()) {
    const std::size_t remaining = chain.size() - s;
    if (remaining >= 3) {
      s += appendStrip(mesh, chain, s, out);
    } else if (remaining == 2) {
      appendPair(mesh, chain[s], chain[s + 1], out);
      s += 2;
    } else {
      const StripTriangle t = triangleOf(mesh, chain[s]);
      out.solos.insert(out.solos.end(), t.begin(), t.end());
      s += 1;
    }
  }
}
