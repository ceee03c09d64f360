/*
 * Checks the water surface made from a mesh: conversion to a grid, pushes that raise or lower it,
 * and the step that spreads the wave. makeWater() converts and then builds the drawing arrays, an
 * order the step depends on because it writes heights and texture coordinates into those arrays. A
 * push changes only heights; the next animateFluid() moves these to previousHeights, computes new
 * ones and updates what is drawn. The expected numbers are worked out by hand from the 50 x 50
 * grid.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/mesh.h"
#include "tests/support/test_support.h"
#include "tests/support/vector_expect.h"

namespace {

constexpr int kSide = 50;  // the show's grid
// A row of 50 cells has 51 vertices, so at(2, 2) is 2 * 51 + 2 = 104.
constexpr int kStride = kSide + 1;

class FluidTest : public ScratchDirTest {};

int at(int i, int j) { return j * kStride + i; }

// A square mesh spanning x and z from -10 to 10 at height 3, converted and prepared.
void makeWater(Mesh& mesh, int side = kSide) {
  mesh.setName("Water");
  mesh.position = Vector(0, 3, 0);
  // Four corner records are enough, since conversion reads only their extent and puts its own grid
  // vertices in their place.
  for (float x : {-10.0f, 10.0f})
    for (float z : {-10.0f, 10.0f}) {
      Vertex v;
      v.position = Vector(x, 3, z);
      mesh.vertices.push_back(v);
    }
  mesh.faces.resize(2);
  mesh.convertToFluid(side, side);
  mesh.buildArrays();
}

// Each vertex has three floats in positions, with y in the middle.
float flatY(const Mesh& mesh, int k) { return mesh.positions[3 * k + 1]; }

}  // namespace

TEST_F(FluidTest, ConversionSpreadsTheGridOverTheExtentWithTwoRowsOutside) {
  Mesh mesh;
  // Set to a value other than the expected one, so that the check below shows conversion clearing
  // it.
  mesh.lit = 1;
  mesh.textureVertices.resize(3);
  makeWater(mesh);
  EXPECT_EQ(mesh.type, kObjectFluid);
  EXPECT_EQ(mesh.flags, 4);
  EXPECT_EQ(mesh.twoSided, 1);
  EXPECT_EQ(mesh.lit, 0);
  EXPECT_EQ(mesh.textureVertices.size(), 3u);  // kept
  // 51 * 51 vertices. Two rows of cells on every side are not drawn, which leaves 46 * 46 cells of
  // two faces each, 4232.
  ASSERT_EQ(mesh.vertices.size(), 2601u);
  EXPECT_EQ(mesh.vertexCount, 2601u);
  EXPECT_EQ(mesh.faces.size(), 4232u);
  EXPECT_EQ(mesh.faceCount, 4232u);
  EXPECT_EQ(mesh.triangles.size(), 3u * 4232u);
  expectVectorNear(mesh.vertices[at(2, 2)].position, Vector(-10, 3, -10), 1e-4f);
  expectVectorNear(mesh.vertices[at(48, 48)].position, Vector(10, 3, 10), 1e-4f);
  // The 46 drawn cells span the old width of 20, so a cell is about 0.435 wide and the outermost
  // vertex lies near -10.87.
  const float outside = -10 - 2 * 20.0f / 46;  // two cells beyond the old extent
  expectVectorNear(mesh.vertices[at(0, 0)].position, Vector(outside, 3, outside), 1e-4f);
  EXPECT_FLOAT_EQ(mesh.vertices[at(10, 40)].u, 0.2f);
  EXPECT_FLOAT_EQ(mesh.vertices[at(10, 40)].v, 0.8f);
  expectVectorNear(mesh.vertices[at(7, 7)].normal, Vector(0, 0, 0));
  // Two faces per drawn cell, rows of cells first, from cell (2, 2).
  const Face& first = mesh.faces[0];
  EXPECT_EQ(first.vertexIndices[0], unsigned(at(2, 2)));
  EXPECT_EQ(first.vertexIndices[1], unsigned(at(3, 2)));
  EXPECT_EQ(first.vertexIndices[2], unsigned(at(2, 3)));
  EXPECT_EQ(first.textureIndices[0], -1);
  const Face& second = mesh.faces[1];
  EXPECT_EQ(second.vertexIndices[0], unsigned(at(3, 2)));
  EXPECT_EQ(second.vertexIndices[1], unsigned(at(3, 3)));
  EXPECT_EQ(second.vertexIndices[2], unsigned(at(2, 3)));
  EXPECT_EQ(mesh.faces[2].vertexIndices[0], unsigned(at(3, 2)));   // next cell in the row
  EXPECT_EQ(mesh.faces[92].vertexIndices[0], unsigned(at(2, 3)));  // next row of 46 cells
  EXPECT_EQ(mesh.heights, std::vector<float>(2601, 0.0f));
  EXPECT_EQ(mesh.previousHeights, std::vector<float>(2601, 0.0f));
  // Without records the extent is -100 to 100.
  Mesh empty;
  // An 8 x 6 grid has 9 vertices in a row and draws 4 x 2 cells, from vertex (2, 2) to vertex (6,
  // 4).
  empty.convertToFluid(8, 6);
  expectVectorNear(empty.vertices[2 * 9 + 2].position, Vector(-100, 0, -100), 1e-3f);
  expectVectorNear(empty.vertices[4 * 9 + 6].position, Vector(100, 0, 100), 1e-3f);
  EXPECT_EQ(empty.faces.size(), 4u * 2u * 2u);
}

TEST_F(FluidTest, PushSetsAConeAndNeverTouchesTheBorder) {
  Mesh mesh;
  makeWater(mesh);
  mesh.heights.assign(mesh.heights.size(), 7.0f);  // a mark for "unchanged"
  mesh.push(0.5f, 0.5f, 1.0f);
  // u = v = 0.5 is vertex (25, 25). The radius is 4 cells and the height falls off as (4 - d) / 4,
  // so two cells away it is 0.5 and three cells away 0.25.
  EXPECT_FLOAT_EQ(mesh.heights[at(25, 25)], 1.0f);
  EXPECT_FLOAT_EQ(mesh.heights[at(27, 25)], 0.5f);
  EXPECT_FLOAT_EQ(mesh.heights[at(25, 22)], 0.25f);
  EXPECT_FLOAT_EQ(mesh.heights[at(24, 24)], (4.0f - std::sqrt(2.0f)) / 4.0f);
  EXPECT_FLOAT_EQ(mesh.heights[at(29, 25)], 7.0f);  // exactly on the radius
  EXPECT_FLOAT_EQ(mesh.heights[at(21, 25)], 7.0f);
  EXPECT_EQ(mesh.previousHeights, std::vector<float>(mesh.previousHeights.size(), 0.0f));
  mesh.push(0.5f, 0.5f, -2.0f);  // sets, does not add
  // Half of -2; adding to the 0.5 already there would give -0.5.
  EXPECT_FLOAT_EQ(mesh.heights[at(27, 25)], -1.0f);

  // Discs over each corner and far off the grid, with a wide radius.
  mesh.heights.assign(mesh.heights.size(), 7.0f);
  mesh.pushRadius = 9.0f;
  // 1e30 does not fit in an int, so a push has to limit such a coordinate before it can become a
  // grid index.
  for (float u : {0.0f, 0.02f, 0.97f, 1.0f, -3.0f, 4.0f, 1e30f})
    for (float v : {0.0f, 0.03f, 0.98f, 1.0f, 1e30f}) mesh.push(u, v, 1.0f);
  int changed = 0;
  for (int j = 0; j <= kSide; ++j)
    for (int i = 0; i <= kSide; ++i) {
      // On a side of 50 this leaves vertices 3 to 48 in each direction as the ones a push may
      // change.
      const bool border = i <= 2 || i >= kSide - 1 || j <= 2 || j >= kSide - 1;
      if (mesh.heights[at(i, j)] != 7.0f) {
        ++changed;
        EXPECT_FALSE(border) << i << "," << j;
      }
    }
  // Without this the border check would also pass if no push had changed anything.
  EXPECT_GT(changed, 0);
}

TEST_F(FluidTest, AFlatSurfaceStaysFlat) {
  Mesh mesh;
  makeWater(mesh);
  const std::vector<float> texCoords = mesh.texCoords;
  for (int step = 0; step < 3; ++step) mesh.animateFluid(0.02f);
  EXPECT_EQ(mesh.heights, std::vector<float>(mesh.heights.size(), 0.0f));
  // ASSERT stops at the first wrong vertex instead of reporting up to 2601 of them.
  for (int k = 0; k < kStride * kStride; ++k) ASSERT_FLOAT_EQ(flatY(mesh, k), 3.0f) << k;
  EXPECT_EQ(mesh.texCoords, texCoords);  // i / W and j / H, as converted
}

TEST_F(FluidTest, OneStepAfterAPushSpreadsTheWave) {
  Mesh mesh;
  makeWater(mesh);
  mesh.sphereMap = 1;  // the step switches sphere mapping off
  mesh.push(0.5f, 0.5f, 1.0f);
  const std::vector<float> pushed = mesh.heights;
  mesh.animateFluid(0.0f);
  EXPECT_EQ(mesh.previousHeights, pushed);
  // Twelve neighbours are summed: four at distance 1 with 0.75, four at distance 2 with 0.5 and
  // four diagonal ones with about 0.646. That is 7.586, divided by 6 and damped by 0.95. The
  // previous heights are still zero and add nothing.
  const float centre = 0.95f * (4 * 0.75f + 4 * 0.5f + 4 * (4 - std::sqrt(2.0f)) / 4) / 6;
  EXPECT_NEAR(centre, 1.2011f, 1e-4f);
  EXPECT_FLOAT_EQ(mesh.heights[at(25, 25)], centre);
  // Heights are drawn 1000 times larger, on top of the water level of 3.
  EXPECT_FLOAT_EQ(flatY(mesh, at(25, 25)), centre * 1000 + 3);
  EXPECT_FLOAT_EQ(flatY(mesh, at(2, 2)), 3.0f);
  // Off the centre: (27, 25) sums (28, 25) 0.25, (26, 25) 0.75, (27, 25 +- 1) (4 - sqrt 5) / 4,
  // (29, 25) 0, (25, 25) 1, (27, 25 +- 2) (4 - sqrt 8) / 4, (26, 24) and (26, 26) (4 - sqrt 2) / 4,
  // (28, 24) and (28, 26) (4 - sqrt 10) / 4.
  auto cone = [](float d) { return (4 - d) / 4; };
  const float sum = 0.25f + 0.75f + 2 * cone(std::sqrt(5.0f)) + 1 + 2 * cone(std::sqrt(8.0f)) +
                    2 * cone(std::sqrt(2.0f)) + 2 * cone(std::sqrt(10.0f));
  EXPECT_NEAR(mesh.heights[at(27, 25)], 0.95f * sum / 6, 1e-6f);
  // The slope moves the texture coordinates: symmetric at the centre, tilted beside it.
  EXPECT_FLOAT_EQ(mesh.texCoords[2 * at(25, 25)], 0.5f);
  EXPECT_FLOAT_EQ(mesh.texCoords[2 * at(25, 25) + 1], 0.5f);
  // The difference between the new heights on either side of vertex (24, 25), scaled by 50, is
  // what its u moves by. Its neighbours in the other direction are equally high, so v stays at
  // 0.5.
  const float slope = (mesh.heights[at(25, 25)] - mesh.heights[at(23, 25)]) * 50;
  EXPECT_FLOAT_EQ(mesh.texCoords[2 * at(24, 25)], 24.0f / 50 + slope);
  EXPECT_FLOAT_EQ(mesh.texCoords[2 * at(24, 25) + 1], 0.5f);
  EXPECT_EQ(mesh.sphereMap, 0);
  EXPECT_FLOAT_EQ(mesh.texCoords[0], 0.0f);  // the outer ring keeps its coordinates
}

TEST_F(FluidTest, MisuseEndsTheProgramWithAMessage) {
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture and each builds its own mesh.
    void (*act)();
    const char* message;
  } cases[] = {
      {"no cells",
       [] {
         Mesh m;
         m.convertToFluid(0, 10);
       },
       "Cannot convert fluid to \\(0,0\\)!"},
      {"four cells",
       [] {
         Mesh m;
         m.setName("Pond");
         // With two cells left undrawn on each side, a side of 4 would have none to draw.
         m.convertToFluid(50, 4);
       },
       "Cannot convert mesh Pond to a fluid grid of 50x4: it needs more than 4 cells"},
      {"sphere-mapped",
       [] {
         Mesh m;
         m.setName("Chrome");
         m.sphereMap = 1;
         m.convertToFluid(10, 10);
       },
       "Cannot convert mesh Chrome to a fluid: it is sphere-mapped"},
      {"step on a mesh", [] { Mesh().animateFluid(0); }, "Cannot call animateFluid on Mesh!"},
      {"push on a mesh", [] { Mesh().push(0.5f, 0.5f, 1); }, "Cannot call push on Mesh!"},
      {"step on an empty grid",
       [] {
         Mesh m;
         // Setting the type by hand passes the check for a fluid while the grid size is still
         // zero.
         m.type = kObjectFluid;
         m.animateFluid(0);
       },
       "Cannot call push on Fluid\\(0,0\\)!"},
      {"push on an empty grid",
       [] {
         Mesh m;
         m.type = kObjectFluid;
         m.push(0.5f, 0.5f, 1);
       },
       "Cannot call push on Fluid\\(0,0\\)!"},
      {"step before the arrays",
       [] {
         Mesh m;
         m.setName("Water");
         m.convertToFluid(10, 10);
         m.animateFluid(0);
       },
       "Cannot call animateFluid on Fluid Water: its drawing arrays do not hold its 10x10 grid"},
      {"arrays built sphere-mapped",
       [] {
         Mesh m;
         m.setName("Water");
         m.convertToFluid(10, 10);
         // Set only after conversion, which refuses a sphere-mapped mesh; the arrays built next
         // then do not suit the grid.
         m.sphereMap = 1;
         m.buildArrays();
         m.animateFluid(0);
       },
       "Cannot call animateFluid on Fluid Water"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(c.act(), ::testing::ExitedWithCode(255), c.message) << c.what;
}
