/*
 * Checks strip data against the faces of its mesh and settles which way fans and strips turn. Both
 * public functions look triangles up in a list sorted by vertex set, so a triangle finds its face
 * whichever corner it starts from and whichever way it runs. The check replays fans, strips and
 * solos as single triangles and ticks off one face for each, keeping the first mismatch as its
 * answer. Orientation changes the mesh itself: it may reverse fans, and it rebuilds the culling
 * byte of each strip.
 */
#include "scene/strip_faces.h"

#include <algorithm>
#include <array>

namespace {

using Triangle = std::array<std::uint32_t, 3>;

// Drops the starting corner and the direction: (7, 2, 5) and (5, 2, 7) both give (2, 5, 7).
Triangle sorted(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  Triangle t = {a, b, c};
  std::sort(t.begin(), t.end());
  return t;
}

// The mesh's faces by their vertex set: faces with the same three vertices sit side by side.
struct FaceIndex {
  struct Entry {
    Triangle key;
    std::uint32_t face;
    bool operator<(const Entry& other) const {
      // The face number breaks ties, so faces with equal keys stand in ascending order and the
      // first match is the lowest face.
      return key < other.key || (key == other.key && face < other.face);
    }
  };
  std::vector<Entry> entries;

  explicit FaceIndex(const Mesh& mesh) {
    entries.reserve(mesh.faces.size());
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
      const std::uint32_t* v = mesh.faces[f].vertexIndices;
      entries.push_back({sorted(v[0], v[1], v[2]), static_cast<std::uint32_t>(f)});
    }
    std::sort(entries.begin(), entries.end());
  }
  // The entries of the faces with these three vertices: [first, last).
  std::pair<std::size_t, std::size_t> find(std::uint32_t a, std::uint32_t b,
                                           std::uint32_t c) const {
    const Triangle key = sorted(a, b, c);
    auto byKey = [](const Entry& e, const Triangle& k) { return e.key < k; };
    const auto first = std::lower_bound(entries.begin(), entries.end(), key, byKey);
    auto last = first;
    while (last != entries.end() && last->key == key) ++last;
    return {static_cast<std::size_t>(first - entries.begin()),
            static_cast<std::size_t>(last - entries.begin())};
  }
};

std::string describe(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  return "(" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ")";
}

// Marks one not yet drawn face per drawn triangle.
struct Coverage {
  // Held by reference, so the index must outlive this object.
  const FaceIndex& index;
  std::vector<std::uint8_t> drawn;  // per entry of the index
  std::string problem;

  void draw(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Once a problem is set, later triangles are ignored and the first message survives.
    if (!problem.empty()) return;
    const auto [first, last] = index.find(a, b, c);
    if (first == last) {
      problem = "it draws the triangle " + describe(a, b, c) + ", which is none of its faces";
      return;
    }
    // Two faces on the same three vertices give a range of two entries: two draws mark one each,
    // and a third finds none free.
    for (std::size_t e = first; e < last; ++e)
      if (!drawn[e]) {
        drawn[e] = 1;
        return;
      }
    problem = "it names face " + std::to_string(index.entries[first].face) + " twice";
  }
};

// Whether (a, b, c) runs around its corners in the same direction as the face.
bool turnsAs(const Face& face, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const std::uint32_t* v = face.vertexIndices;
  // Tries the three rotations of the face: (4, 7, 9) matches (7, 9, 4) but not (7, 4, 9).
  for (int k = 0; k < 3; ++k)
    if (v[k] == a && v[(k + 1) % 3] == b && v[(k + 2) % 3] == c) return true;
  return false;
}

constexpr float kRightAngle = 1.5707963268f;

}  // namespace

std::string stripCoverageProblem(const Mesh& mesh, const StripData& data) {
  const FaceIndex index(mesh);
  Coverage coverage{index, std::vector<std::uint8_t>(index.entries.size(), 0), {}};
  // Element 0 of a fan or strip is its count and element 1 its first vertex, so the first triangle
  // ends at element 3; shorter lists draw nothing.
  for (const IndexList& fan : data.fans)
    for (std::size_t i = 3; i < fan.size(); ++i) coverage.draw(fan[1], fan[i - 1], fan[i]);
  for (const IndexList& strip : data.strips)
    for (std::size_t i = 3; i < strip.size(); ++i)
      coverage.draw(strip[i - 2], strip[i - 1], strip[i]);
  for (std::size_t i = 0; i + 2 < data.solos.size(); i += 3)
    coverage.draw(data.solos[i], data.solos[i + 1], data.solos[i + 2]);
  if (!coverage.problem.empty()) return coverage.problem;
  // The index has one entry per face, so the entries still 0 are the faces left out.
  const auto left = std::count(coverage.drawn.begin(), coverage.drawn.end(), 0);
  if (left > 0)
    return "it leaves " + std::to_string(left) + " of its " + std::to_string(mesh.faces.size()) +
           " faces out";
  return "";
}

void orientStrips(Mesh& mesh) {
  if (mesh.fans)
    for (IndexList& fan : *mesh.fans) {
      const std::size_t count = mesh.vertices.size();
      // The size test comes first because the others read elements 1 to 3.
      if (fan.size() < 4 || fan[1] >= count || fan[2] >= count || fan[3] >= count) continue;
      const Vector& centre = mesh.vertices[fan[1]].position;
      const Vector n =
          cross(mesh.vertices[fan[2]].position - centre, mesh.vertices[fan[3]].position - centre);
      // A zero-length normal makes the angle NaN, the comparison false and the fan stays. Reversal
      // starts at element 2, so count and centre keep their places: {5, c, p, q, r, s} becomes {5,
      // c, s, r, q, p}.
      if (angleTo(n, mesh.vertices[fan[1]].normal) > kRightAngle)
        std::reverse(fan.begin() + 2, fan.end());
    }
  mesh.stripCullBack.clear();
  if (!mesh.strips) return;
  const FaceIndex index(mesh);
  for (const IndexList& strip : *mesh.strips) {
    // Every strip gets a byte, even one too short for a triangle, so the bytes stay parallel to
    // the strips. It is 1 when the first triangle runs the same way as its face, 0 when it runs
    // the other way or no face matches.
    std::uint8_t back = 0;
    if (strip.size() >= 4) {
      const auto [first, last] = index.find(strip[1], strip[2], strip[3]);
      back = first < last &&
             turnsAs(mesh.faces[index.entries[first].face], strip[1], strip[2], strip[3]);
    }
    mesh.stripCullBack.push_back(back);
  }
}
