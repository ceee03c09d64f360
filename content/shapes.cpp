/*
 * Builds triangle meshes and edits them in place. The plane, torus, tube, lathe and sweeps hand a
 * point function to aseSurface, which samples it over a grid, puts the pivot at the mean of the
 * vertices and lists two triangles per cell; quads and faceted boxes list their corners directly.
 * Entry i of faces and entry i of textureFaces describe the same triangle, each with indices into
 * its own list, and aseRemapTexture relies on that pairing. Scaling, turning and displacing work
 * from mesh.position, so the pivot has to be right before those calls.
 */
#include "content/shapes.h"

#include <cmath>

#include "content/texture_gen.h"

namespace {

// Folds the index past the last one back onto the first where the grid closes. With 4 columns and
// wrapU a row holds 4 vertices, so column 4 of row 1 gives 0 + 1 * 4 = 4, the same as column 0;
// without wrapU a row holds 5 and it gives 9.
int gridIndex(int column, int row, int columns, int rows, bool wrapU, bool wrapV) {
  const int stride = wrapU ? columns : columns + 1;
  if (wrapU) column %= columns;
  if (wrapV) row %= rows;
  return row * stride + column;
}

}  // namespace

// Needs at least one value. {2, 4, 8} at t = 0.75 gives x = 1.5, so i = 1 and the result is 4 + (8
// - 4) * 0.5 = 6.
float aseProfile(std::initializer_list<float> values, float t) {
  const std::vector<float> v(values);
  const float x = (t < 0 ? 0 : (t > 1 ? 1 : t)) * static_cast<float>(v.size() - 1);
  const auto i = static_cast<std::size_t>(x);
  if (i + 1 >= v.size()) return v.back();
  return v[i] + (v[i + 1] - v[i]) * (x - static_cast<float>(i));
}

AseVec3 aseAdd(AseVec3 a, AseVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
AseVec3 aseSub(AseVec3 a, AseVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
AseVec3 aseMul(AseVec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float aseLength(AseVec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
AseVec3 aseCross(AseVec3 a, AseVec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float aseDot(AseVec3 a, AseVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
AseVec3 aseNormalized(AseVec3 a) {
  const float l = aseLength(a);
  return l > 0 ? aseMul(a, 1.0f / l) : a;
}

AseMesh aseSurface(const std::string& name, int columns, int rows, const SurfacePoint& point,
                   bool wrapU, bool wrapV) {
  AseMesh m;
  m.name = name;
  // A closed direction leaves out its last column or row, where the point would only repeat the
  // first one; gridIndex leads the faces back to it.
  const int vertexColumns = wrapU ? columns : columns + 1;
  const int vertexRows = wrapV ? rows : rows + 1;
  AseVec3 sum;
  for (int r = 0; r < vertexRows; ++r)
    for (int c = 0; c < vertexColumns; ++c) {
      const AseVec3 p = point(static_cast<float>(c) / columns, static_cast<float>(r) / rows);
      m.vertices.push_back(p);
      sum = aseAdd(sum, p);
    }
  m.position = aseMul(sum, 1.0f / static_cast<float>(m.vertices.size()));
  // Texture vertices take the full grid even when it closes: the last cell has to run up to u = 1,
  // or it would show the whole picture squeezed backwards to 0.
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c)
      m.textureVertices.push_back(
          {static_cast<float>(c) / columns, static_cast<float>(r) / rows, 0});
  const auto t = [&](int c, int r) { return r * (columns + 1) + c; };
  const auto v = [&](int c, int r) { return gridIndex(c, r, columns, rows, wrapU, wrapV); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Counter-clockwise seen from the side d/du x d/dv points to.
      m.faces.push_back({v(c, r), v(c + 1, r), v(c + 1, r + 1)});
      m.textureFaces.push_back({t(c, r), t(c + 1, r), t(c + 1, r + 1)});
      m.faces.push_back({v(c, r), v(c + 1, r + 1), v(c, r + 1)});
      m.textureFaces.push_back({t(c, r), t(c + 1, r + 1), t(c, r + 1)});
    }
  return m;
}

AseMesh aseQuad(const std::string& name, AseVec3 a, AseVec3 b, AseVec3 c, AseVec3 d) {
  AseMesh m;
  m.name = name;
  // d is stored before c, so index 2 is d and 3 is c: the faces read a, b, c and a, c, d, and the
  // texture corners follow the same order.
  m.vertices = {a, b, d, c};
  m.textureVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  m.faces = {{0, 1, 3}, {0, 3, 2}};
  m.textureFaces = m.faces;
  m.position = aseMul(aseAdd(a, c), 0.5f);
  return m;
}

AseMesh asePlane(const std::string& name, float width, float depth, int columns, int rows) {
  return aseSurface(name, columns, rows, [&](float u, float v) {
    return AseVec3{(u - 0.5f) * width, (v - 0.5f) * depth, 0};
  });
}

AseMesh aseTorus(const std::string& name, float major, float minor, int segments, int sides) {
  AseMesh m = aseSurface(
      name, segments, sides,
      [&](float u, float v) {
        const float ring = major + minor * cosTurns(v);
        return AseVec3{ring * cosTurns(u), ring * sinTurns(u), minor * sinTurns(v)};
      },
      true, true);
  m.position = {};
  return m;
}

AseMesh aseTube(const std::string& name, float bottom, float top, float height, int segments,
                int rows) {
  AseMesh m = aseSurface(
      name, segments, rows,
      [&](float u, float v) {
        const float radius = bottom + (top - bottom) * v;
        return AseVec3{radius * cosTurns(u), radius * sinTurns(u), height * v};
      },
      true, false);
  // The mean would lie up inside the tube; with the pivot at the origin, aseScale keeps the foot
  // at z = 0.
  m.position = {};
  return m;
}

AseMesh aseLathe(const std::string& name, const std::vector<AseProfilePoint>& profile,
                 int segments) {
  // Needs two profile points or more, since aseSurface divides by rows.
  const int rows = static_cast<int>(profile.size()) - 1;
  AseMesh m = aseSurface(
      name, segments, rows,
      [&](float u, float v) {
        // v is r / rows, and v * rows may come out a hair under the whole number; adding 0.5
        // before the cast picks point r, not the one below.
        const AseProfilePoint& p = profile[static_cast<std::size_t>(v * rows + 0.5f)];
        return AseVec3{p.radius * cosTurns(u), p.radius * sinTurns(u), p.z};
      },
      true, false);
  m.position = {};
  return m;
}

AseMesh aseSweep(const std::string& name, const std::function<AseVec3(float t)>& path,
                 float radius, int segments, int sides, bool closed) {
  return aseTaperedSweep(name, path, [radius](float) { return radius; }, segments, sides, closed);
}

AseMesh aseTaperedSweep(const std::string& name, const std::function<AseVec3(float t)>& path,
                        const std::function<float(float t)>& radius, int segments, int sides,
                        bool closed) {
  return aseTaperedSweep(name, path, [&radius](float t, float) { return radius(t); }, segments,
                         sides, closed);
}

AseMesh aseTaperedSweep(const std::string& name, const std::function<AseVec3(float t)>& path,
                        const std::function<float(float t, float around)>& radius, int segments,
                        int sides, bool closed) {
  // A frame per step: the tangent, and a side vector kept close to the previous one.
  std::vector<AseVec3> centres, normals, binormals;
  AseVec3 side{0, 0, 1};
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / segments;
    const float dt = 1.0f / segments;
    // Runs from half a step before t to half a step after, so path is also called a little outside
    // 0..1: with 10 segments, from -0.05 to 1.05. A path has to give usable points there; asePath
    // holds its end points.
    const AseVec3 tangent = aseSub(path(t + dt * 0.5f), path(t - dt * 0.5f));
    const float tl = aseLength(tangent);
    const AseVec3 tn = tl > 0 ? aseMul(tangent, 1.0f / tl) : AseVec3{1, 0, 0};
    const float along = side.x * tn.x + side.y * tn.y + side.z * tn.z;
    // Takes out the part of the previous side that runs along the path. What is left is square to
    // the tangent and turned as little as possible, which keeps the tube from twisting between
    // steps.
    AseVec3 n = aseSub(side, aseMul(tn, along));
    float nl = aseLength(n);
    if (nl < 1e-4f) {
      n = {tn.y, -tn.x, 0};
      nl = aseLength(n);
    }
    n = aseMul(n, 1.0f / nl);
    side = n;
    const AseVec3 b{tn.y * n.z - tn.z * n.y, tn.z * n.x - tn.x * n.z, tn.x * n.y - tn.y * n.x};
    centres.push_back(path(t));
    normals.push_back(n);
    binormals.push_back(b);
  }
  AseMesh m = aseSurface(
      name, segments, sides,
      [&](float u, float v) {
        // Rounds u back to its step, as aseLathe does. A closed sweep doesn't use the last frame.
        const std::size_t i = static_cast<std::size_t>(u * segments + 0.5f);
        const float r = radius(static_cast<float>(i) / segments, v);
        // The angle runs backwards because the binormal is tangent x normal: at v = 0, d/du lies
        // along the tangent and d/dv along minus the binormal, and their cross product is the
        // outward normal. With +v the faces would look inward.
        const AseVec3 offset = aseAdd(aseMul(normals[i], r * cosTurns(-v)),
                                      aseMul(binormals[i], r * sinTurns(-v)));
        return aseAdd(centres[i], offset);
      },
      closed, true);
  return m;
}

std::function<AseVec3(float t)> asePath(const std::vector<AseVec3>& points) {
  return [points](float t) {
    const int spans = static_cast<int>(points.size()) - 1;
    if (spans < 1) return points.empty() ? AseVec3{} : points.front();
    const float at = t <= 0.0f ? 0.0f : (t >= 1.0f ? static_cast<float>(spans) : t * spans);
    // t = 1 belongs to the last span with u = 1, not to a span past the end. With 4 points, t =
    // 0.5 gives at = 1.5, so i = 1 and u = 0.5.
    const int i = at >= static_cast<float>(spans) ? spans - 1 : static_cast<int>(at);
    const float u = at - static_cast<float>(i);
    // Beyond the ends the path goes on straight: the end points mirrored.
    const auto point = [&](int k) {
      const auto given = [&](int j) { return points[static_cast<std::size_t>(j)]; };
      if (k < 0) return aseSub(aseMul(given(0), 2), given(1));
      if (k > spans) return aseSub(aseMul(given(spans), 2), given(spans - 1));
      return given(k);
    };
    // i lies in 0..spans - 1, so the outer two reach at most one index past either end, which
    // point() fills in by mirroring.
    const AseVec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    const float u2 = u * u, u3 = u2 * u;
    // The weights add up to 1. At u = 0 they are 0, 1, 0, 0 and at u = 1 they are 0, 0, 1, 0, so
    // the curve passes through its points; at u = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
    const float a = -0.5f * u3 + u2 - 0.5f * u, b = 1.5f * u3 - 2.5f * u2 + 1.0f,
                c = -1.5f * u3 + 2.0f * u2 + 0.5f * u, d = 0.5f * u3 - 0.5f * u2;
    return aseAdd(aseAdd(aseMul(p0, a), aseMul(p1, b)), aseAdd(aseMul(p2, c), aseMul(p3, d)));
  };
}

AseMesh aseFacetedBox(const std::string& name, float width, float depth, float height,
                      AseVec3 centre) {
  AseMesh m;
  m.name = name;
  m.position = centre;
  const AseVec3 half{width / 2, depth / 2, height / 2};
  // Each side: its outward axis and two axes along it whose cross product is the outward one,
  // so the corners run counter-clockwise seen from outside.
  struct Side {
    AseVec3 out, u, v;
  };
  const Side sides[6] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                         {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                         {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  const auto scaled = [&](AseVec3 a) { return AseVec3{a.x * half.x, a.y * half.y, a.z * half.z}; };
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Side& side : sides) {
    const int base = static_cast<int>(m.vertices.size());
    for (const auto& c : corners) {
      const AseVec3 offset = aseAdd(scaled(side.out), aseAdd(scaled(aseMul(side.u, c[0])),
                                                             scaled(aseMul(side.v, c[1]))));
      m.vertices.push_back(aseAdd(centre, offset));
      m.textureVertices.push_back({(c[0] + 1) / 2, (c[1] + 1) / 2, 0});
    }
    m.faces.push_back({base, base + 1, base + 2});
    m.faces.push_back({base, base + 2, base + 3});
  }
  m.textureFaces = m.faces;
  return m;
}

AseVec3 aseFromPlayer(float x, float y, float z) { return {x, -z, y}; }

// Tracks are left as they are, so position keys have to be made for the new place: crow() moves
// its mesh first, then writes its keys.
void aseMove(AseMesh& mesh, AseVec3 offset) {
  mesh.position = aseAdd(mesh.position, offset);
  for (AseVec3& v : mesh.vertices) v = aseAdd(v, offset);
}

// Faces keep their order, so an odd number of negative factors mirrors the mesh and turns it
// inside out.
void aseScale(AseMesh& mesh, AseVec3 factors) {
  for (AseVec3& v : mesh.vertices) {
    const AseVec3 d = aseSub(v, mesh.position);
    v = aseAdd(mesh.position, {d.x * factors.x, d.y * factors.y, d.z * factors.z});
  }
}

void aseTurnZ(AseMesh& mesh, float turns) {
  const float c = cosTurns(turns), s = sinTurns(turns);
  for (AseVec3& v : mesh.vertices) {
    const AseVec3 d = aseSub(v, mesh.position);
    v = aseAdd(mesh.position, {d.x * c - d.y * s, d.x * s + d.y * c, d.z});
  }
}

void aseDisplace(AseMesh& mesh, const std::function<float(AseVec3 vertex)>& amount) {
  for (AseVec3& v : mesh.vertices)
    v = aseAdd(mesh.position, aseMul(aseSub(v, mesh.position), amount(v)));
}

void aseMapTexture(AseMesh& mesh, float u0, float v0, float su, float sv) {
  for (AseVec3& t : mesh.textureVertices) t = {u0 + t.x * su, v0 + t.y * sv, t.z};
}

void aseMerge(AseMesh& a, const AseMesh& b) {
  const int vertexBase = static_cast<int>(a.vertices.size());
  // Taken before the inserts change the sizes. The two lists differ in length on closed surfaces,
  // so each index list is shifted by its own base.
  const int textureBase = static_cast<int>(a.textureVertices.size());
  a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
  a.textureVertices.insert(a.textureVertices.end(), b.textureVertices.begin(),
                           b.textureVertices.end());
  for (const AseTriangle& f : b.faces)
    a.faces.push_back({f.a + vertexBase, f.b + vertexBase, f.c + vertexBase});
  for (const AseTriangle& f : b.textureFaces)
    a.textureFaces.push_back({f.a + textureBase, f.b + textureBase, f.c + textureBase});
}

// Normals are gathered by vertex index, not by place, so corners with vertices of their own, as in
// aseFacetedBox, stay flat. A vertex that no face uses gets a zero normal.
std::vector<AseVec3> aseVertexNormals(const AseMesh& mesh) {
  std::vector<AseVec3> normals(mesh.vertices.size());
  for (const AseTriangle& f : mesh.faces) {
    const AseVec3 a = mesh.vertices[f.a], b = mesh.vertices[f.b], c = mesh.vertices[f.c];
    // Unit length before adding, so a large triangle weighs no more than a small one; one without
    // area adds nothing.
    const AseVec3 n = aseNormalized(aseCross(aseSub(b, a), aseSub(c, a)));
    for (int v : {f.a, f.b, f.c}) normals[v] = aseAdd(normals[v], n);
  }
  for (AseVec3& n : normals) n = aseNormalized(n);
  return normals;
}

void aseRemapTexture(AseMesh& mesh, const std::function<AseVec3(int vertex, AseVec3 uv)>& uv) {
  // Results go into a copy, so uv is given the old coordinates even where several faces share a
  // texture vertex. If they pair it with different vertices, the last face decides.
  std::vector<AseVec3> mapped = mesh.textureVertices;
  for (std::size_t i = 0; i < mesh.faces.size() && i < mesh.textureFaces.size(); ++i) {
    const AseTriangle f = mesh.faces[i], t = mesh.textureFaces[i];
    const int corners[3][2] = {{f.a, t.a}, {f.b, t.b}, {f.c, t.c}};
    for (const auto& corner : corners)
      mapped[static_cast<std::size_t>(corner[1])] =
          uv(corner[0], mesh.textureVertices[static_cast<std::size_t>(corner[1])]);
  }
  mesh.textureVertices = std::move(mapped);
}

void asePlanarMap(AseMesh& mesh, float units) {
  aseRemapTexture(mesh, [&mesh, units](int vertex, AseVec3) {
    const AseVec3 p = mesh.vertices[static_cast<std::size_t>(vertex)];
    return AseVec3{p.x / units, p.y / units, 0};
  });
}
