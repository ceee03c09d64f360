/*
 * Checks how a mesh's triangles are turned into fans, strips and leftover single triangles. Small
 * meshes have hand-written results, while larger and random ones are compared with a second,
 * reference builder. Fans and strips share one layout: the vertex count comes first, then the
 * vertices, and a parallel texture list starts with 0 in place of the count. The last test drives
 * the build of a whole scene, where pass 0 has to run before pass 1 because it allocates the lists
 * that pass 1 fills.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "base/progress.h"
#include "base/report.h"
#include "scene/scene.h"
#include "scene/strip_builder.h"
#include "scene/strip_faces.h"
#include "tests/scene/reference_strip_builder.h"
#include "tests/scene/strip_test_support.h"
#include "tests/support/test_support.h"

namespace {

class StripBuilderTest : public ScratchDirTest {};

// Twelve vertices cover indices 0 to 11, as far as the face lists in these tests go. The expected
// texture lists show the numbering that comes with the faces: corner k of face f has texture index
// 10 * f + k, so 12 is the last corner of face 1.
std::unique_ptr<Mesh> meshWith(const FaceList& faces, int vertexCount = 12) {
  auto mesh = std::make_unique<Mesh>();
  mesh->setName("Box");
  mesh->vertices.resize(vertexCount);
  setFaces(*mesh, faces);
  return mesh;
}

// Random faces over a few vertices, now and then with a repeated vertex, each in a random
// corner order: no two faces with the same three vertices and no edge with more than two faces
// (on such meshes both builders end the program).
void makeRandomMesh(Mesh& mesh, std::mt19937& random) {
  const std::uint32_t vertexCount = 4 + random() % 12;
  const std::size_t faceCount = 1 + random() % 30;
  mesh.vertices.assign(vertexCount, Vertex());
  FaceList faces;
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edgeUse;
  // The attempts are bounded because the wanted number of faces may not exist: four vertices give
  // only four different triangles, yet up to 30 faces may be asked for.
  for (int attempt = 0; attempt < 200 && faces.size() < faceCount; ++attempt) {
    // Braced initialisers are evaluated left to right and the standard fixes the sequence of
    // std::mt19937, so a seed gives the same meshes on each platform.
    std::array<std::uint32_t, 3> t = {static_cast<std::uint32_t>(random() % vertexCount),
                                      static_cast<std::uint32_t>(random() % vertexCount),
                                      static_cast<std::uint32_t>(random() % vertexCount)};
    const bool repeats = t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
    if (repeats && random() % 10 != 0) continue;
    // Sorting makes the comparison independent of corner order: (2, 0, 1) and (0, 1, 2) both
    // become (0, 1, 2).
    std::array<std::uint32_t, 3> key = t;
    std::sort(key.begin(), key.end());
    bool fits = !repeats;
    for (const auto& f : faces) {
      std::array<std::uint32_t, 3> other = f;
      std::sort(other.begin(), other.end());
      if (other == key) fits = false;
    }
    // std::minmax orders the two ends, so 1-2 and 2-1 count as one edge. All three edges are
    // tested before any is counted, so a rejected face leaves no counts behind.
    for (int k = 0; k < 3 && fits && !repeats; ++k)
      if (edgeUse[std::minmax(t[k], t[(k + 1) % 3])] >= 2) fits = false;
    // A face with a repeated vertex skips both tests and adds nothing to the edge counts.
    if (!fits && !repeats) continue;
    for (int k = 0; k < 3 && !repeats; ++k) ++edgeUse[std::minmax(t[k], t[(k + 1) % 3])];
    faces.push_back(t);
  }
  setFaces(mesh, faces);
}

// Whole lists are compared in order, so the builders must choose the same seeds in the same
// sequence, not merely cover the same faces.
void expectSameStrips(const Mesh& mesh, const std::string& what) {
  const StripData fast = buildMeshStrips(mesh), reference = referenceMeshStrips(mesh);
  EXPECT_EQ(fast.fans, reference.fans) << what;
  EXPECT_EQ(fast.fanTextureIndices, reference.fanTextureIndices) << what;
  EXPECT_EQ(fast.strips, reference.strips) << what;
  EXPECT_EQ(fast.stripTextureIndices, reference.stripTextureIndices) << what;
  EXPECT_EQ(fast.solos, reference.solos) << what;
}

}  // namespace

TEST_F(StripBuilderTest, TheDesignedExamples) {
  // A fan lists its centre, then the rim. In the first case the count 6 stands for centre 5 and
  // rim 0 to 4, which draw 6 - 2 = 4 triangles. Solos carry no count, just three vertices per
  // triangle.
  const struct {
    const char* what;
    FaceList faces;
    std::vector<IndexList> fans, fanTextures, strips, stripTextures;
    std::vector<std::uint32_t> solos;
  } cases[] = {
      {"four triangles around vertex 5",
       {{5, 0, 1}, {5, 1, 2}, {5, 2, 3}, {5, 3, 4}},
       {{6, 5, 0, 1, 2, 3, 4}},
       {{0, 0, 1, 2, 12, 22, 32}},
       {},
       {},
       {}},
      {"a row of two triangles",
       {{0, 1, 2}, {1, 3, 2}},
       {},
       {},
       {{4, 0, 1, 2, 3}},
       {{0, 0, 1, 2, 11}},
       {}},
      // The pair starts at the first face's lone vertex, then the other two in face order.
      {"a pair whose second corner is the lone one",
       {{1, 0, 2}, {1, 3, 2}},
       {},
       {},
       {{4, 0, 1, 2, 3}},
       {{0, 1, 0, 2, 11}},
       {}},
      {"a pair whose third corner is the lone one",
       {{1, 2, 0}, {1, 3, 2}},
       {},
       {},
       {{4, 0, 1, 2, 3}},
       {{0, 2, 0, 1, 11}},
       {}},
      {"an isolated triangle", {{5, 6, 7}}, {}, {}, {}, {}, {5, 6, 7}},
      // The centre comes from the first three faces: vertex 2 here, shared by all four.
      {"a fan whose centre is the seed's last corner",
       {{0, 1, 2}, {1, 3, 2}, {3, 4, 2}, {4, 5, 2}},
       {{6, 2, 0, 1, 3, 4, 5}},
       {{0, 2, 0, 1, 11, 21, 31}},
       {},
       {},
       {}},
      // A zero-area face takes part in nothing; the fan grows past it.
      {"a degenerate face between",
       {{5, 0, 1}, {5, 5, 1}, {5, 1, 2}, {5, 2, 3}},
       {{5, 5, 0, 1, 2, 3}},
       {{0, 0, 1, 2, 22, 32}},
       {},
       {},
       {5, 5, 1}},
  };
  for (const auto& c : cases) {
    const StripData data = buildMeshStrips(*meshWith(c.faces));
    EXPECT_EQ(data.fans, c.fans) << c.what;
    EXPECT_EQ(data.fanTextureIndices, c.fanTextures) << c.what;
    EXPECT_EQ(data.strips, c.strips) << c.what;
    EXPECT_EQ(data.stripTextureIndices, c.stripTextures) << c.what;
    EXPECT_EQ(data.solos, c.solos) << c.what;
  }
}

// Two strips: three faces, then the chain turns away from the strip's last edge.
TEST_F(StripBuilderTest, AChainThatCannotFormOneStripIsCutIntoStripsAndSolos) {
  // Faces 0 to 2 give the strip 0, 1, 2, 3, 4. Going on would need a face on its last edge 3-4,
  // but face 3 joins at 2-4. Alone it becomes a solo; followed by face 4 it starts a second strip,
  // 2, 4, 5, 6.
  const auto mesh = meshWith({{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {2, 4, 5}, {5, 4, 6}});
  StripData four, five;
  appendChainStrips(*mesh, {0, 1, 2, 3}, four);
  EXPECT_EQ(four.strips, (std::vector<IndexList>{{5, 0, 1, 2, 3, 4}}));
  EXPECT_EQ(four.stripTextureIndices, (std::vector<IndexList>{{0, 0, 1, 2, 11, 22}}));
  EXPECT_EQ(four.solos, (std::vector<std::uint32_t>{2, 4, 5}));
  appendChainStrips(*mesh, {0, 1, 2, 3, 4}, five);
  EXPECT_EQ(five.strips, (std::vector<IndexList>{{5, 0, 1, 2, 3, 4}, {4, 2, 4, 5, 6}}));
  EXPECT_TRUE(five.solos.empty());
  // The strip's second vertex is the one the third face lacks: here the seed's last corner.
  const auto turned = meshWith({{2, 1, 0}, {1, 3, 2}, {3, 4, 2}});
  StripData three;
  appendChainStrips(*turned, {0, 1, 2}, three);
  EXPECT_EQ(three.strips, (std::vector<IndexList>{{5, 0, 1, 2, 3, 4}}));
  EXPECT_EQ(three.stripTextureIndices, (std::vector<IndexList>{{0, 2, 1, 0, 11, 21}}));
}

TEST_F(StripBuilderTest, EveryFaceIsDrawnExactlyOnce) {
  for (unsigned seed = 0; seed < 6; ++seed) {
    Mesh grid, sphere;
    makeGrid(grid, 9, 7, seed);
    makeSphere(sphere, 7, 9);
    // Seed 0 keeps the faces in the order they were generated; the other seeds shuffle them.
    if (seed > 0) {
      shuffleFaces(grid, seed);
      shuffleFaces(sphere, seed);
    }
    for (const Mesh* mesh : {&grid, &sphere}) {
      const StripData data = buildMeshStrips(*mesh);
      EXPECT_EQ(stripCoverageProblem(*mesh, data), "") << seed;
      // Five vertices draw three triangles, the smallest fan accepted; a shorter run belongs in a
      // strip.
      for (const IndexList& fan : data.fans) EXPECT_GE(fan[0], 5u);
      EXPECT_EQ(data.fans.size(), data.fanTextureIndices.size());
      EXPECT_EQ(data.strips.size(), data.stripTextureIndices.size());
    }
  }
}

TEST_F(StripBuilderTest, FacesThatBreakAFanEndTheProgram) {
  // EXPECT_EXIT runs its statement in a child process, so the test carries on after a builder has
  // ended the program.
  for (auto build : {buildMeshStrips, referenceMeshStrips}) {
    // The same three vertices twice.
    EXPECT_EXIT(build(*meshWith({{0, 1, 2}, {3, 4, 5}, {2, 0, 1}})), ::testing::ExitedWithCode(255),
                "Polygons with same vertices found!\nThis can't be happening!");
    // Three faces on the edge 1-2, then one that leaves the fan's window with two vertices.
    EXPECT_EXIT(build(*meshWith({{0, 1, 2}, {1, 2, 3}, {1, 2, 4}, {2, 4, 5}})),
                ::testing::ExitedWithCode(255), "cracking up!!!");
  }
}

TEST_F(StripBuilderTest, GivesTheSameStripsAsTheStraightforwardBuilder) {
  for (unsigned pattern = 0; pattern < 4; ++pattern)
    for (unsigned shuffle = 0; shuffle < 4; ++shuffle) {
      const std::string what =
          "pattern " + std::to_string(pattern) + " shuffle " + std::to_string(shuffle);
      Mesh grid, holes, sphere;
      makeGrid(grid, 3 + 7 * pattern, 2 + 4 * shuffle, pattern);
      makeGrid(holes, 12, 9, pattern);
      std::mt19937 random(pattern * 10 + shuffle);
      // Removing about a quarter of the faces leaves borders and isolated triangles that a full
      // grid lacks.
      std::erase_if(holes.faces, [&](const Face&) { return random() % 4 == 0; });
      makeSphere(sphere, 3 + 3 * pattern, 4 + 4 * shuffle);
      for (Mesh* mesh : {&grid, &holes, &sphere}) {
        if (shuffle > 0) shuffleFaces(*mesh, shuffle);
        expectSameStrips(*mesh, what);
      }
    }
  // One generator runs through all the meshes, so reproducing mesh i means generating those before
  // it too.
  std::mt19937 random(14);
  for (int i = 0; i < 3000; ++i) {
    Mesh mesh;
    makeRandomMesh(mesh, random);
    expectSameStrips(mesh, "random mesh " + std::to_string(i));
  }
}

TEST_F(StripBuilderTest, BuildCountsInTheFirstPassAndFillsInTheSecond) {
  setShowStats(true);
  Scene scene;
  scene.meshes.emplace();
  auto add = [&](const char* name, const FaceList& faces) {
    auto mesh = meshWith(faces);
    mesh->setName(name);
    scene.meshes->push_back(std::move(mesh));
  };
  // Faces 0 to 3 form the fan around vertex 5, faces 4 and 5 the pair. Face 6 shares the edge 0-1
  // with face 0, but the fan has already taken that one, so it stays a solo.
  add("Fan", {{5, 0, 1}, {5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {7, 8, 9}, {8, 10, 9}, {0, 1, 11}});
  add("Empty", {});
  add("Pair", {{0, 1, 2}, {1, 3, 2}});
  scene.buildStrips(0);
  const Mesh& fan = *(*scene.meshes)[0];
  EXPECT_EQ(fan.fanCount, 1u);
  EXPECT_EQ(fan.stripCount, 1u);
  EXPECT_EQ(fan.soloCount, 1u);
  // Stops the test here if a list is missing, since the lines below dereference all three.
  ASSERT_TRUE(fan.fans && fan.strips && fan.solos);
  EXPECT_EQ(fan.fans->size(), 1u);
  EXPECT_TRUE((*fan.fans)[0].empty());  // allocated, not yet filled
  EXPECT_EQ(fan.solos->size(), 3u);
  const Mesh& empty = *(*scene.meshes)[1];
  EXPECT_FALSE(empty.fans || empty.strips || empty.solos);  // skipped
  const std::string log = "mesh Fan 1 fans 1 strips 1 solos\nmesh Pair 0 fans 1 strips 0 solos\n";
  EXPECT_EQ(readFile("Demo.log"), log);
  EXPECT_STREQ(progressText(), "Pair face 0/2\n");  // the last fan seed

  // The reference taken above stays valid, because the scene holds its meshes through pointers and
  // this pass fills them in place.
  scene.buildStrips(1);
  EXPECT_EQ(*fan.fans, (std::vector<IndexList>{{6, 5, 0, 1, 2, 3, 4}}));
  EXPECT_EQ(*fan.strips, (std::vector<IndexList>{{4, 7, 8, 9, 10}}));
  EXPECT_EQ(fan.stripTextureIndices, (std::vector<IndexList>{{0, 40, 41, 42, 51}}));
  EXPECT_EQ(fan.solos, (std::vector<std::uint32_t>{0, 1, 11}));
  EXPECT_EQ(fan.fanTextureIndices.size(), 1u);
  EXPECT_EQ(readFile("Demo.log"), log);  // the second pass logs nothing
  EXPECT_FALSE(empty.fans);
}
