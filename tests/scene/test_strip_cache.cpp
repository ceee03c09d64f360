/*
 * Prepares the same meshes repeatedly, as successive program starts would, and checks when their
 * strips come from the cache file and when they are built and written. One start affects the next
 * through the scratch folder, and the log and progress text also outlive a scene, so tests clear
 * them in between. The file is a plain run of 32-bit little-endian words, one block per mesh in
 * list order, holding fans, strips and solos. It has no mesh names, so whether it fits is judged
 * from the vertices and faces of the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "assets/pak.h"
#include "base/progress.h"
#include "base/report.h"
#include "scene/scene.h"
#include "scene/strip_cache.h"
#include "scene/strip_faces.h"
#include "tests/assets/archive_builder.h"
#include "tests/scene/strip_test_support.h"
#include "tests/support/test_support.h"

namespace {

constexpr const char* kCacheFile = "data/SceneStrips.kvf";

class StripCacheTest : public ScratchDirTest {
 protected:
  // The progress text is not part of the fixture, so what an earlier test left there has to be
  // cleared. The data folder is made empty; tests that need it gone can remove it only before the
  // first cache is written.
  void SetUp() override {
    ScratchDirTest::SetUp();
    progressReset();
    setShowStats(true);
    std::filesystem::create_directory("data");
    pakInit("zun.pak");
  }
  // Undoes SetUp in reverse, closing the archive before the base class cleans up.
  void TearDown() override {
    pakExit();
    ScratchDirTest::TearDown();
  }
  // What this start logged; the log is emptied for the next one.
  std::string takeLog() {
    const std::string log = readFile("Demo.log");
    std::filesystem::remove("Demo.log");
    return log;
  }
};

// The list must already have been emplaced. The returned reference stays valid when more meshes
// are added, because the list moves only the pointers and not the meshes themselves.
Mesh& addMesh(Scene& scene, const char* name) {
  scene.meshes->push_back(std::make_unique<Mesh>());
  Mesh& mesh = *scene.meshes->back();
  mesh.setName(name);
  return mesh;
}

// A fan of four faces around vertex 5 (counter-clockwise seen from +z, normals +z), a pair and
// a lone face.
void makeFanMesh(Mesh& mesh) {
  for (int k = 0; k < 12; ++k) {
    Vertex v;
    const float angle = 0.6f * static_cast<float>(k);
    v.position = k == 5 ? Vector(0, 0, 0) : Vector(std::cos(angle), std::sin(angle), 0);
    v.normal = Vector(0, 0, 1);
    mesh.vertices.push_back(v);
  }
  // Seven faces at ten texture indices each make 70, so the highest one used, 62 for the last
  // corner of face 6, is in range. Loading checks texture indices against this size.
  mesh.textureVertices.resize(70);
  // The last face touches the fan at the edge 0-1 but does not contain the centre 5, so it remains
  // a solo.
  setFaces(mesh, {{5, 0, 1}, {5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {7, 8, 9}, {8, 10, 9}, {0, 1, 11}});
}

// The same meshes at every start, as a scene file would give them.
std::unique_ptr<Scene> makeScene() {
  auto scene = std::make_unique<Scene>();
  scene->setName("SceneStrips");
  scene->meshes.emplace();
  makeFanMesh(addMesh(*scene, "Fan"));
  addMesh(*scene, "Empty");
  makeGrid(addMesh(*scene, "Grid"), 4, 3, 1);
  makeSphere(addMesh(*scene, "Ball"), 6, 8);
  for (const auto& mesh : *scene->meshes) mesh->textureVertices.resize(10 * mesh->faces.size());
  addMesh(*scene, "Dummy").vertices.resize(3);  // vertices, no faces
  return scene;
}

// The optionals keep a mesh without strip data apart from one with empty lists, and the comparison
// treats the two as different.
struct Snapshot {
  std::vector<std::optional<std::vector<IndexList>>> fans, strips;
  std::vector<std::optional<std::vector<std::uint32_t>>> solos;
  std::vector<std::vector<std::uint8_t>> cullBack;
  bool operator==(const Snapshot&) const = default;
};

// Copies the lists, so a snapshot may outlive a scene that was only a temporary.
Snapshot snapshot(const Scene& scene) {
  Snapshot s;
  for (const auto& mesh : *scene.meshes) {
    s.fans.push_back(mesh->fans);
    s.strips.push_back(mesh->strips);
    s.solos.push_back(mesh->solos);
    s.cullBack.push_back(mesh->stripCullBack);
  }
  return s;
}

// One start: the meshes prepared with the cache option on.
std::unique_ptr<Scene> start() {
  // Each call makes fresh meshes, so strips from an earlier start can reach this one only through
  // the cache.
  auto scene = makeScene();
  scene->prepareStrips(1);
  return scene;
}

std::string words(std::initializer_list<std::uint32_t> values) {
  std::string bytes;
  for (std::uint32_t v : values) bytes += le32(v);
  return bytes;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(StripCacheTest, TheFileHoldsEachMeshsBlocksInListOrder) {
  Scene scene;
  scene.setName("SceneStrips");
  scene.meshes.emplace();
  Mesh& pair = addMesh(scene, "Pair");
  pair.vertices.resize(4);
  setFaces(pair, {{0, 1, 2}, {1, 3, 2}});
  addMesh(scene, "Empty");
  Mesh& fan = addMesh(scene, "Fan");
  makeFanMesh(fan);
  fan.faces.resize(4);  // the fan alone
  // A fan or strip is written as its vertex count followed by pairs of vertex and texture vertex.
  // For Pair that reads: 0 fans, 1 strip, 4 vertices, (0, 0), (1, 1), (2, 2), (3, 11), 0 solos.
  // The leading 0 of a texture list is not stored.
  scene.prepareStrips(1);
  const std::string expected =
      words({0, 1, 4, 0, 0, 1, 1, 2, 2, 3, 11, 0}) +  // Pair: no fans, one strip, no solos
      words({0, 0, 0}) +                              // Empty
      words({1, 6, 5, 0, 0, 1, 1, 2, 2, 12, 3, 22, 4, 32, 0, 0});  // Fan
  EXPECT_EQ(readFile(kCacheFile), expected);
}

TEST_F(StripCacheTest, AFirstStartWritesTheCacheAndTheNextReadsIt) {
  testing::internal::CaptureStderr();
  const auto first = start();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Scene SceneStrips tries to open data\\SceneStrips.kvf. Delete it now, if not "
            "valid!\n");
  const std::string built = takeLog();
  EXPECT_TRUE(
      contains(built, "strip cache data\\SceneStrips.kvf not found, building the strips\n"));
  EXPECT_TRUE(contains(built, "mesh Fan 1 fans 1 strips 1 solos\n")) << built;
  EXPECT_TRUE(contains(built, "strip cache data\\SceneStrips.kvf written\n"));
  const std::string seed = progressText();  // the last fan seed of the last mesh
  EXPECT_EQ(seed.substr(0, 10), "Ball face ");
  EXPECT_EQ(seed.substr(seed.size() - 4), "/80\n");
  const std::string file = readFile(kCacheFile);
  // The expected bytes come from a separate scene that is built and encoded by hand, without
  // prepareStrips.
  EXPECT_EQ(file, [] {
    const auto scene = makeScene();
    for (const auto& mesh : *scene->meshes) mesh->buildArrays();
    scene->buildStrips(0);
    scene->buildStrips(1);
    const auto bytes = encodeStripCache(*scene);
    return std::string(bytes.begin(), bytes.end());
  }());
  for (const auto& mesh : *first->meshes) {
    // After a build the faceless meshes have no lists, and the optionals below must not be
    // dereferenced empty.
    if (mesh->faces.empty()) continue;
    StripData data{*mesh->fans, mesh->fanTextureIndices, *mesh->strips, mesh->stripTextureIndices,
                   *mesh->solos};
    EXPECT_EQ(stripCoverageProblem(*mesh, data), "") << mesh->name;
  }

  // The comparison scene above has logged and shown progress too; both are cleared so that what
  // follows comes from the second start alone.
  takeLog();
  progressReset();
  const auto second = start();
  const std::string read = takeLog();
  EXPECT_TRUE(contains(read, "strip cache data\\SceneStrips.kvf read\n")) << read;
  EXPECT_FALSE(contains(read, " fans ")) << read;  // nothing built
  EXPECT_STREQ(progressText(), "");
  EXPECT_EQ(readFile(kCacheFile), file);  // not rewritten
  Snapshot loaded = snapshot(*second), builtData = snapshot(*first);
  // Loading gives faceless meshes empty strip data; the builder leaves them without.
  EXPECT_EQ(loaded.fans[1], std::vector<IndexList>{});
  loaded.fans[1].reset(), loaded.strips[1].reset(), loaded.solos[1].reset();
  loaded.fans[4].reset(), loaded.strips[4].reset(), loaded.solos[4].reset();
  EXPECT_EQ(loaded, builtData);
}

TEST_F(StripCacheTest, ACacheInTheArchiveIsReadWithoutBuilding) {
  start();
  const std::string file = readFile(kCacheFile);
  std::filesystem::remove(kCacheFile);
  // The loose file is gone and the archive is closed while its contents are replaced, so the
  // reopened archive is the one place the cache can come from.
  pakExit();
  writeFile("zun.pak", buildArchive({{"data\\SceneStrips.kvf", file}}));
  pakInit("zun.pak");
  takeLog();
  progressReset();
  const auto scene = start();
  EXPECT_TRUE(contains(takeLog(), "strip cache data\\SceneStrips.kvf read\n"));
  EXPECT_STREQ(progressText(), "");
  EXPECT_FALSE(std::filesystem::exists(kCacheFile));  // nothing written
  EXPECT_EQ((*scene->meshes)[0]->fanCount, 1u);
}

TEST_F(StripCacheTest, ACacheThatDoesNotFitIsBuiltAgainAndRewritten) {
  const Snapshot good = snapshot(*start());
  const std::string file = readFile(kCacheFile);
  // The Fan block in words: fan count, vertex count, six pairs, strip count, vertex count, four
  // pairs, solo count, three vertices. That makes 28 words or 112 bytes, so word 28 is the first
  // of the next mesh.
  const std::uint32_t fanMeshBytes = 4 * (1 + 1 + 2 * 6 + 1 + 1 + 2 * 4 + 1 + 3);
  // Joins the two low bytes, enough for the small numbers checked here. The cast to unsigned char
  // keeps a byte above 127 from turning negative.
  auto word = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(file[4 * i])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(file[4 * i + 1])) << 8;
  };
  // The cases below patch words by position, so the test stops at once if the layout is not the
  // one they assume.
  ASSERT_EQ(word(0), 1u);   // the Fan mesh's fan count
  ASSERT_EQ(word(1), 6u);   // its fan's vertex count
  ASSERT_EQ(word(2), 5u);   // the centre
  ASSERT_EQ(word(14), 1u);  // the strip count
  ASSERT_EQ(word(24), 1u);  // the solo count, then the solo's three vertices
  // The file of the same meshes in another order.
  const std::string reordered = [] {
    const auto scene = makeScene();
    std::swap((*scene->meshes)[0], (*scene->meshes)[2]);
    scene->buildStrips(0);
    scene->buildStrips(1);
    const auto bytes = encodeStripCache(*scene);
    return std::string(bytes.begin(), bytes.end());
  }();
  auto replaced = [&](std::size_t i, std::uint32_t value) {
    return file.substr(0, 4 * i) + le32(value) + file.substr(4 * i + 4);
  };
  // The lengths of all blocks are checked before any faces: with the Fan block cut off, Fan would
  // read as three zeros and leave out its seven faces, yet the message is about the end of the
  // file in mesh 5. A vertex count of 0x40000000 at 8 bytes per vertex is 2^33, which wraps to 0
  // in 32 bits and must still be refused.
  const struct {
    const char* what;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"empty", "", "it ends within the data of mesh 1 of 5"},
      {"cut in a fan", file.substr(0, 20), "it ends within the data of mesh 1 of 5"},
      {"cut in the last mesh", file.substr(0, file.size() - 2),
       "it ends within the data of mesh 5"},
      {"one mesh more", file + words({0, 0, 0}), "it holds more than the data of the scene's 5"},
      {"one mesh less", file.substr(fanMeshBytes), "it ends within the data of mesh 5 of 5"},
      {"another order of the meshes", reordered, "(mesh Fan: "},
      {"a count beyond the file", replaced(0, 0xFFFFFFFF), "it ends within the data of mesh 1"},
      {"a vertex count beyond the file", replaced(1, 0x40000000), "it ends within"},
      {"a vertex the mesh lacks", replaced(2, 12), "mesh Fan: vertex 12 beyond its 12 vertices"},
      {"a texture vertex it lacks", replaced(3, 70), "mesh Fan: texture vertex 70 beyond its 70"},
      {"a face named twice", file.substr(0, 4 * 25) + words({5, 0, 1}) + file.substr(4 * 28),
       "mesh Fan: it names face 0 twice"},
      {"a triangle that is no face", replaced(27, 3),
       "mesh Fan: it draws the triangle (0, 1, 3), which is none of its faces"},
      {"a face left out", file.substr(0, 4 * 24) + le32(0) + file.substr(4 * 28),
       "mesh Fan: it leaves 1 of its 7 faces out"},
      {"a fan of two vertices",
       file.substr(0, 4) + le32(2) + file.substr(8, 16) + file.substr(4 * 14),
       "mesh Fan: a fan of 2 vertices"},
  };
  // Each round starts from the damaged file it writes itself, and has to end with the original
  // strips and the original bytes.
  for (const auto& c : cases) {
    writeFile(kCacheFile, c.bytes);
    takeLog();
    progressReset();
    const auto scene = start();
    const std::string log = takeLog();
    EXPECT_TRUE(contains(log, "strip cache data\\SceneStrips.kvf does not fit scene SceneStrips ("))
        << c.what << "\n"
        << log;
    EXPECT_TRUE(contains(log, c.logged)) << c.what << "\n" << log;
    EXPECT_TRUE(contains(log, "mesh Fan 1 fans 1 strips 1 solos\n")) << c.what;
    EXPECT_TRUE(contains(log, "strip cache data\\SceneStrips.kvf written\n")) << c.what;
    EXPECT_EQ(snapshot(*scene), good) << c.what;
    EXPECT_EQ(readFile(kCacheFile), file) << c.what;
  }
}

TEST_F(StripCacheTest, FansAreTurnedTowardTheirCentresNormalAfterBuildingAndLoading) {
  auto flipped = [] {
    auto scene = std::make_unique<Scene>();
    scene->setName("SceneStrips");
    scene->meshes.emplace();
    Mesh& mesh = addMesh(*scene, "Fan");
    makeFanMesh(mesh);
    mesh.vertices[5].normal = Vector(0.2f, 0, -1);  // more than a right angle from +z
    mesh.vertices[0].normal = Vector(0, 0, -1);     // not the centre: ignored
    return scene;
  };
  // The centre's normal and the faces' +z have the dot product -1, which is negative, so the rim
  // runs 4 to 0 instead of 0 to 4 while the centre stays first. As the file keeps the order as
  // built, the turn has to be made after loading as well.
  const std::vector<IndexList> reversed = {{6, 5, 4, 3, 2, 1, 0}};
  for (int run = 0; run < 2; ++run) {  // built, then loaded
    const auto scene = flipped();
    scene->prepareStrips(1);
    const Mesh& mesh = *(*scene->meshes)[0];
    EXPECT_EQ(*mesh.fans, reversed) << run;
    EXPECT_EQ(mesh.fanTextureIndices, (std::vector<IndexList>{{0, 0, 1, 2, 12, 22, 32}})) << run;
    // The file holds the fan as built.
    EXPECT_EQ(readFile(kCacheFile).substr(0, 4 * 14),
              words({1, 6, 5, 0, 0, 1, 1, 2, 2, 12, 3, 22, 4, 32}))
        << run;
  }
  // Exactly on the right angle, the fan stays.
  const auto scene = flipped();
  (*scene->meshes)[0]->vertices[5].normal = Vector(1, 0, 0);
  // Without the file this start builds the strips. The normal (1, 0, 0) gives a dot product of 0
  // with +z, which is not enough to turn the fan. Index 2 is the first rim vertex: 0 when kept, 4
  // when turned.
  std::filesystem::remove(kCacheFile);
  scene->prepareStrips(1);
  EXPECT_EQ((*(*scene->meshes)[0]->fans)[0][2], 0u);
}

TEST_F(StripCacheTest, StripsAreCulledByTheWayTheyTurnAgainstTheirFaces) {
  Scene scene;
  scene.setName("SceneStrips");
  scene.meshes.emplace();
  const FaceList pairs[] = {
      {{0, 1, 2}, {1, 3, 2}},  // strip (0, 1, 2, 3): turns as the faces
      {{1, 0, 2}, {1, 2, 3}},  // strip (0, 1, 2, 3) from (1, 0, 2): turns against them
      {{1, 2, 0}, {1, 3, 2}},  // strip (0, 1, 2, 3) from (1, 2, 0): as the faces
  };
  // The vertices get no positions and all coincide, so the result depends on the order of indices
  // alone.
  for (const FaceList& faces : pairs) {
    Mesh& mesh = addMesh(scene, "Pair");
    mesh.vertices.resize(4);
    setFaces(mesh, faces);
  }
  scene.prepareStrips(1);
  // The strip's first triangle is (0, 1, 2). Face (1, 2, 0) is a rotation of it and gives 1, while
  // (1, 0, 2) swaps two corners, which reverses the winding and gives 0.
  const std::vector<std::uint8_t> expected[] = {{1}, {0}, {1}};
  for (int m = 0; m < 3; ++m) {
    const Mesh& mesh = *(*scene.meshes)[m];
    EXPECT_EQ(*mesh.strips, (std::vector<IndexList>{{4, 0, 1, 2, 3}})) << m;
    EXPECT_EQ(mesh.stripCullBack, expected[m]) << m;
  }
}

TEST_F(StripCacheTest, AMissingDataFolderIsMadeForTheCache) {
  // std::filesystem::remove deletes a folder only while it is empty, so this comes before the
  // first start.
  std::filesystem::remove("data");
  start();
  EXPECT_TRUE(contains(takeLog(), "strip cache data\\SceneStrips.kvf written\n"));
  EXPECT_TRUE(std::filesystem::is_regular_file(kCacheFile));
}

TEST_F(StripCacheTest, AFolderThatCannotBeWrittenKeepsTheBuiltStrips) {
  std::filesystem::remove("data");
  // A plain file under the folder's name means that neither the folder nor the cache can be
  // created. The start must still finish with usable strips and leave that file untouched.
  writeFile("data", "a file where the folder should be");
  const auto scene = start();
  EXPECT_TRUE(contains(takeLog(), "strip cache data\\SceneStrips.kvf not written: "));
  EXPECT_EQ((*scene->meshes)[0]->fanCount, 1u);
  EXPECT_EQ(readFile("data"), "a file where the folder should be");
}
