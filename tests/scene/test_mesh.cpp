/*
 * Exercises the geometry a mesh keeps in memory: vertex and face records, the flat arrays built
 * from them, and the normals and deformations that rewrite those arrays. Helpers fill the records
 * of a small quad and build its arrays, then each test calls one operation and compares the result
 * with values worked out by hand. Time comes from a clock the fixture installs, so a test decides
 * when a new frame starts by changing demoNow. That matters because twists within one frame add
 * up, while the first twist of a later frame starts again from the records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/report.h"
#include "scene/mesh.h"
#include "tests/support/test_support.h"
#include "tests/support/vector_expect.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Shared by all tests here; SetUp puts it back to 1, so a test that moves the clock does not
// affect the next one.
float demoNow = 0.0f;
float testClock() { return demoNow; }

class MeshTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    demoNow = 1.0f;
    setDemoTimeSource(testClock);
  }
  // Undoes SetUp in reverse order: the clock goes first, then the base fixture.
  void TearDown() override {
    setDemoTimeSource(nullptr);
    ScratchDirTest::TearDown();
  }
};

void addVertex(Mesh& mesh, const Vector& p, const Vector& n = Vector(0, 0, 1)) {
  Vertex v;
  v.position = p;
  v.normal = n;
  mesh.vertices.push_back(v);
}

// The indices are not checked, so the vertices they refer to must be added before the arrays are
// built.
void addFace(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  Face f;
  f.vertexIndices[0] = a;
  f.vertexIndices[1] = b;
  f.vertexIndices[2] = c;
  mesh.faces.push_back(f);
}

// Two triangles in the z = 0 plane around the pivot (1, 0, 0).
void makeQuad(Mesh& mesh) {
  // The pivot coincides with vertex 0, which makes vertex 2 the farthest one, at offset (2, 1, 0).
  mesh.position = Vector(1, 0, 0);
  addVertex(mesh, Vector(1, 0, 0));
  addVertex(mesh, Vector(3, 0, 0));
  addVertex(mesh, Vector(3, 1, 0));
  addVertex(mesh, Vector(1, 1, 0));
  addFace(mesh, 0, 1, 2);
  addFace(mesh, 0, 2, 3);
  mesh.buildArrays();
}

// Three floats per vertex: i = 2 reads elements 6, 7 and 8. There is no range check, so the array
// must already be built.
Vector flat(const std::vector<float>& values, int i) {
  return Vector(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
}

}  // namespace

TEST_F(MeshTest, BuildArraysCopiesRecordsOnceAndMeasuresTheRadius) {
  Mesh mesh;
  makeQuad(mesh);
  EXPECT_EQ(mesh.vertexCount, 4u);
  EXPECT_EQ(mesh.faceCount, 2u);
  EXPECT_EQ(mesh.positions.size(), 12u);
  EXPECT_EQ(mesh.texCoords.size(), 8u);
  EXPECT_EQ(mesh.triangles, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  // The radius is the distance from the pivot to the farthest vertex: offset (2, 1, 0) gives
  // sqrt(4 + 1).
  EXPECT_FLOAT_EQ(mesh.radius, std::sqrt(5.0f));
  expectVectorNear(flat(mesh.positions, 2), Vector(3, 1, 0));
  // The arrays are made once; the radius follows the records at every call.
  mesh.vertices[2].position = Vector(9, 0, 0);
  mesh.buildArrays();
  expectVectorNear(flat(mesh.positions, 2), Vector(3, 1, 0));
  // Vertex 2 is now recorded at x = 9, and the pivot is at x = 1, hence 8, although the flat array
  // still holds (3, 1, 0).
  EXPECT_FLOAT_EQ(mesh.radius, 8.0f);
  Mesh sphere;
  // Set before the build, because the build decides whether texture coordinates are made at all.
  sphere.sphereMap = 1;
  addVertex(sphere, Vector());
  sphere.buildArrays();
  EXPECT_TRUE(sphere.texCoords.empty());
  Mesh helper;  // no records: nothing is built
  helper.buildArrays();
  EXPECT_TRUE(helper.positions.empty());
}

TEST_F(MeshTest, ComputeNormalsGivesUnitFaceNormalsPerCorner) {
  Mesh mesh;
  makeQuad(mesh);
  // For face 0, 1, 2 the edges are (2, 1, 0) and (2, 0, 0); their cross product is (0, 0, -2),
  // which normalises to -z. Passing 1 instead reverses the sign.
  mesh.computeNormals(0);
  // cross(P[c] - P[a], P[b] - P[a]) for counter-clockwise faces seen from +z.
  for (const Vertex& v : mesh.vertices) expectVectorNear(v.normal, Vector(0, 0, -1));
  mesh.computeNormals(1);
  for (const Vertex& v : mesh.vertices) expectVectorNear(v.normal, Vector(0, 0, 1));
  // Not deformed in this frame: the flat normals stay as built.
  expectVectorNear(flat(mesh.normals, 0), Vector(0, 0, 1));
  // A degenerate face adds nothing: its lone vertex keeps a zero normal.
  Mesh line;
  addVertex(line, Vector(0, 0, 0));
  addVertex(line, Vector(1, 0, 0));
  addVertex(line, Vector(2, 0, 0));
  addFace(line, 0, 1, 2);
  line.computeNormals(0);
  expectVectorNear(line.vertices[1].normal, Vector(0, 0, 0));
}

TEST_F(MeshTest, TwistsCompoundWithinAFrameAndRestartInTheNext) {
  Mesh once, twice;
  makeQuad(once);
  makeQuad(twice);
  const Vector axis(1, 0, 0), along(2, 0, 0);  // the direction is normalised
  once.twist(axis, along, kPi);
  // Both half twists happen at time 1, so the second one works on the arrays the first one left,
  // and together they equal one full twist.
  twice.twist(axis, along, kPi / 2);
  twice.twist(axis, along, kPi / 2);
  for (int i = 0; i < 4; ++i) expectVectorNear(flat(twice.positions, i), flat(once.positions, i));
  // Vertex 2 is 2 along x from the pivot: angle 2 / sqrt(5) * pi about the x axis.
  const float angle = 2.0f / std::sqrt(5.0f) * kPi;
  Vector expected = rotationMatrix(axis, angle).transform(Vector(0, 1, 0)) + Vector(3, 0, 0);
  expectVectorNear(flat(once.positions, 2), expected);
  expectVectorNear(flat(once.normals, 2), rotationMatrix(axis, angle).transform(Vector(0, 0, 1)));
  EXPECT_EQ(once.deformTime, 1.0f);
  demoNow = 2.0f;  // next frame: from the records again
  twice.twist(axis, along, kPi / 2);
  expectVectorNear(flat(twice.positions, 2),
             rotationMatrix(axis, angle / 2).transform(Vector(0, 1, 0)) + Vector(3, 0, 0));
}

TEST_F(MeshTest, TwistWithAZeroAxisOnlyStampsTheTime) {
  Mesh mesh;
  makeQuad(mesh);
  const std::vector<float> before = mesh.positions;
  mesh.twist(Vector(0, 0, 0), Vector(1, 0, 0), 1);
  EXPECT_EQ(mesh.positions, before);
  EXPECT_EQ(mesh.deformTime, 1.0f);
  Mesh unbuilt;  // a missing array is built first
  addVertex(unbuilt, Vector(1, 0, 0));
  unbuilt.twist(Vector(0, 1, 0), Vector(1, 0, 0), 1);
  EXPECT_EQ(unbuilt.positions.size(), 3u);
}

TEST_F(MeshTest, WobbleWithBaseOneKeepsVerticesAndFlipsNormals) {
  Mesh mesh;
  makeQuad(mesh);
  const std::vector<float> before = mesh.positions;
  // The fourth argument is the constant part of the scale and the sine part is weighted by one
  // minus it. With 1 the sine drops out and every scale is exactly 1.
  mesh.wobble(0.3f, 1.1f, 2.0f, 1.0f, 1, 2, 3);
  EXPECT_EQ(mesh.positions, before);
  EXPECT_EQ(mesh.deformTime, 1.0f);
  for (int i = 0; i < 4; ++i) expectVectorNear(flat(mesh.normals, i), Vector(0, 0, 1));
}

TEST_F(MeshTest, WobbleScalesAboutThePivotWithItsConstant) {
  Mesh mesh;
  makeQuad(mesh);
  mesh.wobble(0.5f, 0, 0, 0.25f, 2, 0, 0);
  const float r = std::sqrt(5.0f);
  // The sine is mapped to 0..1 and raised by 0.5, then weighted by 0.75 and added to 0.25, so the
  // scale stays between 0.625 and 1.375. Vertex 1 differs from the pivot only in x, so only the x
  // scale shows.
  const float sx =
      0.75f * ((std::sin(0.5f + 2.0f / r * 2.0f * 6.282f) + 1.0f) / 2.0f + 0.5f) + 0.25f;
  expectVectorNear(flat(mesh.positions, 1), Vector(1 + 2 * sx, 0, 0));
  expectVectorNear(flat(mesh.positions, 0), Vector(1, 0, 0));  // at the pivot nothing moves
}

TEST_F(MeshTest, MorphBlendsTwoMeshesRecords) {
  Mesh a, b, target;
  makeQuad(a);
  makeQuad(b);
  makeQuad(target);
  // Only the records of b change and its arrays are not rebuilt, so the checks below hold only if
  // morph reads records.
  for (Vertex& v : b.vertices) {
    v.position += Vector(0, 0, 4);
    v.normal = Vector(1, 0, 0);
  }
  target.morph(a, b, 0);
  for (int i = 0; i < 4; ++i) expectVectorNear(flat(target.positions, i), a.vertices[i].position);
  target.morph(a, b, 1);
  for (int i = 0; i < 4; ++i) expectVectorNear(flat(target.positions, i), b.vertices[i].position);
  // A third call in the same frame still blends from a and b, not from the previous result: z goes
  // halfway from 0 to 4.
  target.morph(a, b, 0.5f);
  expectVectorNear(flat(target.positions, 1), Vector(3, 0, 2));
  expectVectorNear(flat(target.normals, 1), Vector(0.5f, 0, 0.5f));  // not renormalised
  EXPECT_EQ(target.deformTime, 1.0f);
}

TEST_F(MeshTest, WaveTexCoordsSwingAroundTheRecordsWithoutStamping) {
  Mesh mesh;
  makeQuad(mesh);
  // Changed after the build, so the flat copy still has the old value; the 0.5 expected below must
  // come from the record.
  mesh.vertices[1].u = 0.5f;
  mesh.waveTexCoords(2, 0.1f, 3);
  // The phase is cos(vertex index) * 2 * 3: 6 for vertex 0, about 3.24 for vertex 1.
  const float k0 = 6.0f, k1 = std::cos(1.0f) * 6.0f;
  EXPECT_FLOAT_EQ(mesh.texCoords[0], std::sin(k0) * 0.1f);
  EXPECT_FLOAT_EQ(mesh.texCoords[1], std::cos(k0) * 0.1f);
  EXPECT_FLOAT_EQ(mesh.texCoords[2], 0.5f + std::sin(k1) * 0.1f);
  // A mesh that was never deformed holds NaN, which equals no clock value and so cannot pass for
  // deformed in the current frame.
  EXPECT_TRUE(std::isnan(mesh.deformTime));
}

TEST_F(MeshTest, ComputeNormalsAfterADeformationUsesTheFlatArrays) {
  Mesh mesh;
  makeQuad(mesh);
  mesh.twist(Vector(1, 0, 0), Vector(1, 0, 0), kPi);  // turns the far edge out of the plane
  // The clock has not moved since the twist, so the normals come from the twisted arrays. Vertex 1
  // lies on the axis and stays put; its normal changes because vertex 2 of its only face turns.
  mesh.computeNormals(0);
  Vector n = flat(mesh.normals, 1);
  EXPECT_GT(std::fabs(n.y) + std::fabs(n.x), 0.01f);  // no longer the flat plane's normal
  // The result is written to the flat array and to the records alike.
  expectVectorNear(n, mesh.vertices[1].normal);
}

TEST_F(MeshTest, DestructionLogsMeshOrFluid) {
  // The destructor lines are expected in the log only with statistics on; the inner scope ends
  // before the file is read so that they are there.
  setShowStats(true);
  {
    auto meshes = allocMeshes(2);
    meshes[0]->setName("Box");
    meshes[1]->setName("Sea");
    meshes[1]->type = kObjectFluid;
  }
  EXPECT_EQ(readFile("Demo.log"), "  destroying mesh Box\n  destroying fluid Sea\n");
}
