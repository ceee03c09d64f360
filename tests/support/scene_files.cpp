/*
 * Writes scene files for tests, loads them through the program's own loader and compares two
 * loaded scenes field by field. The fixture gives a test a scratch folder, clears the texture,
 * scene-file and zip-stream state, and keeps the file layer open until TearDown. The usual path
 * runs from a scene description such as richScene, turned into text by the ASE writer, through
 * writeAse and loadScene to expectSameScene. That comparison pairs objects by index and hands each
 * pair down to helpers for the common object part, the vectors and the tracks.
 */
#include "tests/support/scene_files.h"

#include "assets/pak.h"
#include "assets/zip_stream.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
#include "tests/support/picture_fixtures.h"
#include "texture/texture.h"

// The base SetUp has to run first: it makes the scratch folder the current one, and the relative
// paths below depend on that. The resets clear state that belongs to no object and would otherwise
// carry over from an earlier test in the same process.
void SceneFileTest::SetUp() {
  ScratchDirTest::SetUp();
  textureManagerReset();
  sceneFileReset();
  zipStreamReset();
  // Both materials of richScene name this picture. Its sides are 2, a power of two, so it passes
  // the size rule for textures.
  writeFile("data/stone.bmp", bmp24(TestImage(2, 2)));
  pakInit("zun.pak");
}

// The reverse order of SetUp: the file layer is closed while the scratch folder still exists and
// is still the current one.
void SceneFileTest::TearDown() {
  pakExit();
  ScratchDirTest::TearDown();
}

// The path is relative, so the file lands in the scratch folder only after the fixture's SetUp. An
// existing file of that name is overwritten, and writeFile creates the data folder when needed.
void writeAse(const std::string& name, const std::string& text) {
  writeFile(std::filesystem::path("data") / (name + ".ase"), text);
}

// Objects refer to each other in two ways: materials by their index in the list, parents by name.
// The order in which materials are added therefore matters: 0 is the stone used by the box, 1 the
// chrome used by the ball.
AseScene richScene() {
  AseScene scene;
  scene.comment = "AsciiExport Version  2,00 - rich";
  // All fields of stone are set before the next emplace_back, because growing the list may move
  // its elements and leave this reference dangling.
  AseMaterial& stone = scene.materials.emplace_back();
  stone.shine = 0.5f;
  stone.transparency = 0.25f;
  // Only data/stone.bmp exists in the scratch folder; the folder named here does not lead to it.
  // The second material gives the bare file name instead, so both spellings are covered.
  stone.bitmap = "C:\\maps\\stone.bmp";
  AseMaterial& chrome = scene.materials.emplace_back();
  chrome.twoSided = true;
  chrome.spherical = true;
  chrome.bitmap = "stone.bmp";
  AseMesh pivot;
  pivot.name = "Pivot";
  pivot.helper = true;
  pivot.position = {1, 2, 3};
  scene.meshes.push_back(pivot);
  AseMesh box = aseBox("Box01", 2, 4, 6, {1, 2, 3});
  box.parent = "Pivot";
  box.material = 0;
  box.normals = true;
  // A quarter turn about z: the first row points along +y, the second along -x, and their cross
  // product is (0, 0, 1), so it is a rotation and not a mirror image.
  box.rows[0] = {0, 1, 0};
  box.rows[1] = {-1, 0, 0};
  // Three different factors, so that a mix-up of axes cannot go unnoticed.
  box.scale = {2, 3, 4};
  // The keys sit at times 0, 10 and 20. The axis changes from z to y at the last one, so the track
  // is more than a growing angle about one fixed axis.
  box.tracks.push_back({AseTrackType::rotation, false,
                        {{0, {0, 0, 1}, 0.0f}, {10, {0, 0, 1}, 1.0f}, {20, {0, 1, 0}, 4.0f}}});
  scene.meshes.push_back(box);
  AseMesh ball = aseSphere("Ball", 5, 6, 8, {-10, 0, 0});
  // Texture vertices and texture faces go together: faces left behind would index vertices that no
  // longer exist. The material still names a bitmap.
  ball.textureVertices.clear();
  ball.textureFaces.clear();
  ball.material = 1;
  ball.tracks.push_back({AseTrackType::position, true, {{0, {-10, 0, 0}}, {30, {-10, 5, 0}}}});
  ball.tracks.push_back({AseTrackType::scale, false, {{0, {1, 1, 1}}, {30, {1, 2, 3}}}});
  scene.meshes.push_back(ball);
  AseLight omni;
  omni.name = "Omni01";
  // The light hangs below the box, which itself hangs below Pivot, giving a parent chain of two
  // links.
  omni.parent = "Box01";
  omni.position = {0, 10, 20};
  omni.color = {1, 0.5f, 0.25f};
  omni.intensity = 0.75f;
  omni.tracks.push_back({AseTrackType::position, false, {{0, {0, 10, 20}}, {50, {5, 10, 20}}}});
  scene.lights.push_back(omni);
  AseLight spot;
  spot.name = "Spot01";
  spot.spot = true;
  spot.on = false;
  spot.position = {0, 0, 50};
  spot.target = {0, 0, 0};
  spot.falloff = 30;
  spot.tracks.push_back({AseTrackType::position, true, {{0, {0, 0, 50}}, {40, {10, 0, 50}}}});
  spot.targetTracks.push_back({AseTrackType::position, true, {{0, {0, 0, 0}}, {40, {0, 5, 0}}}});
  scene.lights.push_back(spot);
  AseCamera camera;
  camera.name = "Camera01";
  camera.position = {0, -100, 20};
  camera.target = {0, 0, 0};
  camera.farPlane = 500;
  camera.tracks.push_back({AseTrackType::position, false,
                           {{0, {0, -100, 20}}, {50, {50, -100, 20}}, {100, {0, -50, 20}}}});
  camera.targetTracks.push_back({AseTrackType::position, true, {{0, {0, 0, 0}}, {100, {0, 0, 10}}}});
  scene.cameras.push_back(camera);
  return scene;
}

// The caller owns the scene; the loader only fills it through the raw pointer. baseName is passed
// on unchanged.
std::unique_ptr<Scene> loadScene(const char* baseName) {
  auto scene = std::make_unique<Scene>();
  scene->setName("SceneTest");
  load3DScene(baseName, scene.get());
  return scene;
}

// EXPECT is used because GoogleTest's ASSERT macros need a function returning void. After a failed
// load the test is marked as failed but goes on with whatever bytes holds.
std::vector<std::uint8_t> twinStream(const char* fileName) {
  std::vector<std::uint8_t> bytes;
  std::string failure;
  EXPECT_EQ(zipLoad(fileName, bytes, failure), ZipLoad::ok) << failure;
  return bytes;
}

// ---- Comparison ------------------------------------------------------------------------------

namespace {

// Exact equality on all four components, w included. A NaN would fail even against itself.
void expectSameVector(const Vector& a, const Vector& b, const std::string& what) {
  EXPECT_EQ(a.x, b.x) << what;
  EXPECT_EQ(a.y, b.y) << what;
  EXPECT_EQ(a.z, b.z) << what;
  EXPECT_EQ(a.w, b.w) << what;
}

void expectSameTrack(const Animation* a, const Animation* b, const std::string& what) {
  // Both present or both absent; after this, testing a alone is enough to know that b can be read.
  // A failure leaves only this helper, not the test.
  ASSERT_EQ(a == nullptr, b == nullptr) << what;
  if (!a) return;
  EXPECT_EQ(a->type, b->type) << what;
  EXPECT_EQ(a->length, b->length) << what;
  EXPECT_EQ(a->loop, b->loop) << what;
  EXPECT_EQ(a->smooth, b->smooth) << what;
  EXPECT_EQ(a->duration, b->duration) << what;
  EXPECT_EQ(a->count, b->count) << what;
  EXPECT_EQ(a->x, b->x) << what;
  EXPECT_EQ(a->y, b->y) << what;
  EXPECT_EQ(a->z, b->z) << what;
  EXPECT_EQ(a->angle, b->angle) << what;
  EXPECT_EQ(a->times, b->times) << what;
}

void expectSameObject(const Object3D& a, const Object3D& b, const std::string& what) {
  EXPECT_STREQ(a.name, b.name) << what;
  EXPECT_EQ(a.type, b.type) << what;
  EXPECT_EQ(a.flags, b.flags) << what;
  expectSameVector(a.position, b.position, what + " position");
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(a.nodeMatrix.m[i], b.nodeMatrix.m[i]) << what << " " << i;
  }
  // The two scenes have separate objects, so parents are matched by presence and name; their
  // addresses would differ even for equal scenes.
  ASSERT_EQ(a.parent == nullptr, b.parent == nullptr) << what;
  if (a.parent) {
    EXPECT_STREQ(a.parent->name, b.parent->name) << what;
  }
  for (std::uint8_t t = 0; t < 3; ++t) expectSameTrack(a.track(t), b.track(t), what + " track");
}

void expectSameMesh(const Mesh& a, const Mesh& b) {
  const std::string what = std::string("mesh ") + a.name;
  expectSameObject(a, b, what);
  EXPECT_EQ(a.lit, b.lit) << what;
  EXPECT_EQ(a.shininess, b.shininess) << what;
  EXPECT_EQ(a.shineStrength, b.shineStrength) << what;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a.diffuse[i], b.diffuse[i]) << what;
    EXPECT_EQ(a.ambient[i], b.ambient[i]) << what;
    EXPECT_EQ(a.specular[i], b.specular[i]) << what;
  }
  EXPECT_EQ(a.texture, b.texture) << what;
  EXPECT_EQ(a.opacity, b.opacity) << what;
  EXPECT_EQ(a.sphereMap, b.sphereMap) << what;
  EXPECT_EQ(a.twoSided, b.twoSided) << what;
  // The sizes must agree before the loop, which uses a's count to index b. The faces below are
  // guarded in the same way.
  ASSERT_EQ(a.vertices.size(), b.vertices.size()) << what;
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    const Vertex &va = a.vertices[i], &vb = b.vertices[i];
    expectSameVector(va.position, vb.position, what + " vertex " + std::to_string(i));
    expectSameVector(va.normal, vb.normal, what + " normal " + std::to_string(i));
    EXPECT_EQ(va.u, vb.u) << what << i;
    EXPECT_EQ(va.v, vb.v) << what << i;
  }
  ASSERT_EQ(a.faces.size(), b.faces.size()) << what;
  for (std::size_t i = 0; i < a.faces.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(a.faces[i].vertexIndices[k], b.faces[i].vertexIndices[k]) << what << " face " << i;
      EXPECT_EQ(a.faces[i].textureIndices[k], b.faces[i].textureIndices[k]) << what;
    }
}

void expectSameLight(const Light& a, const Light& b) {
  const std::string what = std::string("light ") + a.name;
  expectSameObject(a, b, what);
  expectSameVector(a.direction, b.direction, what + " direction");
  EXPECT_EQ(a.intensity, b.intensity) << what;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.color[i], b.color[i]) << what;
  EXPECT_EQ(a.active, b.active) << what;
  EXPECT_EQ(a.spot, b.spot) << what;
  EXPECT_EQ(a.coneAngle, b.coneAngle) << what;
  expectSameTrack(a.targetTrack.get(), b.targetTrack.get(), what + " target track");
}

// Viewers are labelled by their index in failure messages, and both of their tracks are compared
// besides the still position and target.
void expectSameViewer(const Viewer& a, const Viewer& b, std::size_t i) {
  const std::string what = "viewer " + std::to_string(i);
  expectSameVector(a.position, b.position, what + " position");
  expectSameVector(a.target, b.target, what + " target");
  EXPECT_EQ(a.fov, b.fov) << what;
  EXPECT_EQ(a.farPlane, b.farPlane) << what;
  expectSameTrack(a.positionTrack.get(), b.positionTrack.get(), what + " position track");
  expectSameTrack(a.targetTrack.get(), b.targetTrack.get(), what + " target track");
}

}  // namespace

void expectSameScene(const Scene& a, const Scene& b) {
  // The lists are reached through pointers, so all six are checked before the first one is
  // dereferenced.
  ASSERT_TRUE(a.meshes && b.meshes && a.lights && b.lights && a.viewers && b.viewers);
  ASSERT_EQ(a.meshes->size(), b.meshes->size());
  // A fatal failure inside expectSameMesh ends only that call, so the loop still reports the
  // meshes that follow.
  for (std::size_t i = 0; i < a.meshes->size(); ++i) expectSameMesh(*(*a.meshes)[i], *(*b.meshes)[i]);
  ASSERT_EQ(a.lights->size(), b.lights->size());
  for (std::size_t i = 0; i < a.lights->size(); ++i) expectSameLight(*(*a.lights)[i], *(*b.lights)[i]);
  ASSERT_EQ(a.viewers->size(), b.viewers->size());
  for (std::size_t i = 0; i < a.viewers->size(); ++i)
    expectSameViewer(*(*a.viewers)[i], *(*b.viewers)[i], i);
}
