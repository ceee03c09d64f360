// The procedural shapes that scene files are made of: every face names real vertices and
// texture vertices, faces turn outward, and a shape written as ASE text loads with its counts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/shapes.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "tests/support/scene_files.h"

namespace {

struct ShapeCase {
  const char* name;
  AseMesh mesh;
  AseVec3 inside;  // a point every face's normal points away from (locally)
  bool closedAround;  // faces point away from `inside` (else: +z for the plane)
};

std::vector<ShapeCase> shapeCases() {
  std::vector<ShapeCase> cases;
  cases.push_back({"plane", asePlane("Plane", 20, 10, 4, 2), {0, 0, -1}, true});
  cases.push_back({"tube", aseTube("Tube", 10, 5, 30, 12, 3), {0, 0, 0}, false});
  cases.push_back({"lathe", aseLathe("Vase", {{4, 0}, {8, 5}, {3, 12}, {5, 16}}, 10), {}, false});
  cases.push_back({"torus", aseTorus("Ring", 30, 6, 24, 8), {}, false});
  cases.push_back({"sweep", aseSweep("Hose", [](float t) { return AseVec3{100 * t, 0, 0}; },
                                     3, 6, 8, false),
                   {}, false});
  cases.push_back({"tapered sweep",
                   aseTaperedSweep("Horn", [](float t) { return AseVec3{100 * t, 0, 0}; },
                                   [](float t) { return 6 * (1 - t); }, 6, 8, false),
                   {}, false});
  // Tapering to a point, with ridges round it.
  cases.push_back({"ridged sweep",
                   aseTaperedSweep("Tentacle", [](float t) { return AseVec3{100 * t, 0, 0}; },
                                   [](float t, float around) {
                                     const float ridges = std::cos(around * 6.2831853f);
                                     return (4 - 4 * t) * (1.0f + 0.2f * ridges);
                                   },
                                   8, 8, false),
                   {}, false});
  return cases;
}

// The point inside the surface nearest to the face, for shapes around an axis or a path.
AseVec3 localInside(const ShapeCase& c, AseVec3 centre) {
  if (c.closedAround) return c.inside;
  const std::string name = c.name;
  if (name == "tube" || name == "lathe") return {0, 0, centre.z};
  if (name.ends_with("sweep")) return {centre.x, 0, 0};
  const float r = std::sqrt(centre.x * centre.x + centre.y * centre.y);  // torus: tube centre
  return {centre.x * 30 / r, centre.y * 30 / r, 0};
}

TEST(ShapesTest, FacesNameRealVerticesAndTurnOutward) {
  for (const ShapeCase& c : shapeCases()) {
    SCOPED_TRACE(c.name);
    const AseMesh& m = c.mesh;
    ASSERT_EQ(m.faces.size(), m.textureFaces.size());
    for (std::size_t i = 0; i < m.faces.size(); ++i) {
      const AseTriangle f = m.faces[i], t = m.textureFaces[i];
      for (int v : {f.a, f.b, f.c}) ASSERT_LT(static_cast<std::size_t>(v), m.vertices.size());
      for (int v : {t.a, t.b, t.c})
        ASSERT_LT(static_cast<std::size_t>(v), m.textureVertices.size());
      const AseVec3 a = m.vertices[f.a], b = m.vertices[f.b], cc = m.vertices[f.c];
      const AseVec3 e1 = aseSub(b, a), e2 = aseSub(cc, a);
      const AseVec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                      e1.x * e2.y - e1.y * e2.x};
      if (aseLength(n) < 1e-6f) continue;  // a pole's sliver
      const AseVec3 centre = aseMul(aseAdd(aseAdd(a, b), cc), 1.0f / 3);
      const AseVec3 out = aseSub(centre, localInside(c, centre));
      EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0) << "face " << i;
    }
  }
}

// A path goes through its points at equal shares of t, straight where two points are all.
TEST(ShapesTest, APathPassesThroughItsPoints) {
  const std::vector<AseVec3> points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 5}, {0, 20, 5}};
  const auto path = asePath(points);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const AseVec3 p = path(static_cast<float>(i) / 3.0f);
    EXPECT_NEAR(aseLength(aseSub(p, points[i])), 0.0f, 1e-4f) << i;
  }
  EXPECT_NEAR(path(-1).x, 0, 1e-6f);  // held at the ends
  EXPECT_NEAR(path(2).y, 20, 1e-4f);
  const auto line = asePath({{0, 0, 0}, {4, 8, 0}});
  EXPECT_NEAR(line(0.25f).x, 1, 1e-5f);
  EXPECT_NEAR(line(0.25f).y, 2, 1e-5f);
  AseMesh plane = asePlane("Plane", 2, 2, 1, 1);
  aseMapTexture(plane, 0.5f, 0, 4, 0.25f);
  EXPECT_FLOAT_EQ(plane.textureVertices.back().x, 4.5f);
  EXPECT_FLOAT_EQ(plane.textureVertices.back().y, 0.25f);
}

TEST(ShapesTest, EditsMoveScaleTurnAndMergeAboutThePivot) {
  AseMesh box = aseBox("Box", 2, 2, 2);
  aseMove(box, {10, 0, 0});
  EXPECT_FLOAT_EQ(box.position.x, 10);
  aseScale(box, {2, 1, 1});
  float minX = 1e9f, maxX = -1e9f;
  for (const AseVec3& v : box.vertices) {
    minX = std::fmin(minX, v.x);
    maxX = std::fmax(maxX, v.x);
  }
  EXPECT_FLOAT_EQ(minX, 8);
  EXPECT_FLOAT_EQ(maxX, 12);
  aseTurnZ(box, 0.25f);  // x extent becomes the y extent
  for (const AseVec3& v : box.vertices) EXPECT_NEAR(std::fabs(v.y), 2, 1e-4f);
  const std::size_t vertices = box.vertices.size(), faces = box.faces.size();
  aseMerge(box, aseBox("Other", 1, 1, 1));
  EXPECT_EQ(box.vertices.size(), 2 * vertices);
  EXPECT_EQ(box.faces.size(), 2 * faces);
  EXPECT_EQ(box.faces.back().a, aseBox("Other", 1, 1, 1).faces.back().a + int(vertices));
}

TEST(ShapesTest, ATaperedSweepFollowsItsRadius) {
  const AseMesh horn = aseTaperedSweep("Horn", [](float t) { return AseVec3{100 * t, 0, 0}; },
                                       [](float t) { return 6 * (1 - t); }, 4, 8, false);
  for (const AseVec3& v : horn.vertices)
    EXPECT_NEAR(std::sqrt(v.y * v.y + v.z * v.z), 6 * (1 - v.x / 100), 1e-3f) << v.x;
}

// Vertex normals point out of a box's corners; remapping gives each texture vertex the value
// of the vertex a face pairs it with.
TEST(ShapesTest, VertexNormalsAndTextureRemapping) {
  AseMesh box = aseBox("Box", 2, 2, 2, {5, 0, 0});
  const std::vector<AseVec3> normals = aseVertexNormals(box);
  ASSERT_EQ(normals.size(), box.vertices.size());
  for (std::size_t i = 0; i < normals.size(); ++i) {
    EXPECT_NEAR(aseLength(normals[i]), 1, 1e-5f);
    EXPECT_GT(aseDot(normals[i], aseSub(box.vertices[i], box.position)), 0) << i;
  }
  aseRemapTexture(box, [&box](int vertex, AseVec3 uv) {
    return AseVec3{box.vertices[static_cast<std::size_t>(vertex)].x, uv.y, 0};
  });
  for (std::size_t i = 0; i < box.faces.size(); ++i) {
    EXPECT_EQ(box.textureVertices[box.textureFaces[i].a].x, box.vertices[box.faces[i].a].x);
    EXPECT_EQ(box.textureVertices[box.textureFaces[i].c].x, box.vertices[box.faces[i].c].x);
  }
}

class ShapesFileTest : public SceneFileTest {};

TEST_F(ShapesFileTest, AShapeWrittenAsAseLoadsWithItsCounts) {
  AseScene scene = richScene();
  scene.meshes.push_back(aseTorus("Torus01", 30, 6, 24, 8));
  scene.meshes.back().material = 0;
  writeAse("shapes", aseText(scene));
  std::unique_ptr<Scene> loaded = loadScene("data\\shapes");
  const Mesh* torus = static_cast<const Mesh*>(loaded->findObject("Torus01"));
  EXPECT_EQ(torus->faces.size(), 24u * 8 * 2);
  EXPECT_EQ(torus->vertices.size(), 25u * 9);  // a textured mesh: one per texture vertex
}

}  // namespace
