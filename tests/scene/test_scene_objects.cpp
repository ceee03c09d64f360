/*
 * Checks how a scene manages its objects: lookup by name, the list of active lights, the totals,
 * the current viewer and the order of destruction. The lists are optional, and an absent list is
 * not the same as an empty one, so the helpers create a list when the first object is added. Fatal
 * errors are tested in a child process, which leaves the scene in the test unchanged and usable
 * for the next check.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/report.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "tests/support/test_support.h"

using SceneObjectsTest = ScratchDirTest;

namespace {

// The list owns the mesh through a pointer, so the returned address stays valid when later
// additions make the list grow.
Mesh* addMesh(Scene& scene, const char* name, int vertices = 0, int faces = 0) {
  if (!scene.meshes) scene.meshes.emplace();
  auto mesh = std::make_unique<Mesh>();
  mesh->setName(name);
  mesh->vertices.resize(vertices);
  mesh->faces.resize(faces);
  scene.meshes->push_back(std::move(mesh));
  return scene.meshes->back().get();
}

// Lights are inactive unless asked for, and the caller may still change the type through the
// returned pointer.
Light* addLight(Scene& scene, const char* name, bool active = false) {
  if (!scene.lights) scene.lights.emplace();
  scene.lights->emplace_back(new Light);
  Light* light = scene.lights->back().get();
  light->setName(name);
  light->active = active;
  return light;
}

}  // namespace

TEST_F(SceneObjectsTest, ConstructionLeavesEveryListAbsent) {
  Scene scene;
  EXPECT_FALSE(scene.meshes);
  EXPECT_FALSE(scene.lights);
  EXPECT_FALSE(scene.viewers);
  EXPECT_FALSE(scene.fogs);
  EXPECT_FALSE(scene.particleSystems);
  EXPECT_FALSE(scene.activeLights);
  // The index starts at 0 even though there is no viewer yet; only getCurrentViewer checks it.
  EXPECT_EQ(scene.currentViewer, 0);
  for (int face : scene.skyBox) EXPECT_EQ(face, -1);
}

TEST_F(SceneObjectsTest, FindObjectSearchesMeshesThenLightsIgnoringCase) {
  Scene scene;
  scene.setName("SceneTest");
  Mesh* twinMesh = addMesh(scene, "Twin");
  Mesh* water = addMesh(scene, "WaterParticle");
  Light* lamp = addLight(scene, "Lamp");
  addLight(scene, "twin");
  EXPECT_EQ(scene.findObject("Lamp"), lamp);
  EXPECT_EQ(scene.findObject("TWIN"), twinMesh);  // the mesh wins over the light
  EXPECT_EQ(scene.findObject("waterParticle"), water);
  scene.fogs.emplace();
  scene.fogs->push_back(std::make_unique<Object3D>());
  scene.fogs->back()->setName("Mist");
  // Fogs are searched too; no mesh or light here has this name.
  EXPECT_EQ(scene.findObject("mist"), scene.fogs->back().get());
}

TEST_F(SceneObjectsTest, FindObjectOfAnUnknownNameIsFatal) {
  Scene scene;
  scene.setName("SceneTest");
  addMesh(scene, "Box");
  // Box does not match Boxes, so a shared beginning is not enough.
  EXPECT_EXIT(scene.findObject("Boxes"), ::testing::ExitedWithCode(255),
              "Boxes not found in SceneTest");
  Scene empty;
  empty.setName("SceneEmpty");
  // With every list absent the search ends in the same error.
  EXPECT_EXIT(empty.findObject("x"), ::testing::ExitedWithCode(255), "x not found in SceneEmpty");
}

TEST_F(SceneObjectsTest, ActiveLightsListsEightAndSkipsInactiveAndVolumetric) {
  Scene scene;
  scene.setName("SceneLit");
  addLight(scene, "off");
  for (int i = 0; i < 8; ++i) addLight(scene, "on", true);
  // The volumetric light is active but does not count, so the eight before it still fit the limit.
  addLight(scene, "beam", true)->type = kObjectVolLight;
  scene.computeActiveLights();
  ASSERT_TRUE(scene.activeLights);
  // The entries are indices into the light list: the inactive light at 0 and the volumetric one at
  // 9 are left out.
  EXPECT_EQ(*scene.activeLights, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SceneObjectsTest, ActiveLightsStayAbsentWithoutActiveLights) {
  Scene noList;
  noList.computeActiveLights();
  EXPECT_FALSE(noList.activeLights);
  Scene scene;
  addLight(scene, "off");
  addLight(scene, "beam", true)->type = kObjectVolLight;
  scene.computeActiveLights();
  EXPECT_FALSE(scene.activeLights);
}

TEST_F(SceneObjectsTest, NineActiveLightsAreFatal) {
  Scene scene;
  scene.setName("SceneBright");
  for (int i = 0; i < 9; ++i) addLight(scene, "on", true);
  // The pattern is a regular expression, so the parentheses of the message must be escaped.
  EXPECT_EXIT(scene.computeActiveLights(), ::testing::ExitedWithCode(255),
              "Scene SceneBright: 9 active lights \\(8 allowed\\)!");
}

TEST_F(SceneObjectsTest, StatsCountMeshesLightsVerticesAndFaces) {
  Scene scene;
  // Starting from -1 shows that the zeros are written even when the scene has no lists.
  std::int32_t m = -1, l = -1, v = -1, f = -1;
  scene.getStats(&m, &l, &v, &f);
  EXPECT_EQ(m + l + v + f, 0);
  for (int i = 0; i < 3; ++i) addMesh(scene, "cube", 8, 12);
  addLight(scene, "a");
  addLight(scene, "b");
  scene.getStats(&m, &l, &v, &f);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(l, 2);
  // Three meshes of 8 vertices and 12 faces each give 24 and 36.
  EXPECT_EQ(v, 24);
  EXPECT_EQ(f, 36);
}

TEST_F(SceneObjectsTest, CurrentViewerIsCheckedAgainstTheList) {
  Scene scene;
  scene.setName("SceneCam");
  EXPECT_EXIT(scene.getCurrentViewer(), ::testing::ExitedWithCode(255),
              "Scene SceneCam: no viewers defined!");
  scene.viewers = allocViewers(2);
  // Truncation turns 1.7 into 1, the second viewer.
  scene.currentViewer = static_cast<std::int32_t>(1.7f);  // a viewer parameter, truncated
  EXPECT_EQ(scene.getCurrentViewer(), (*scene.viewers)[1].get());
  // The index stays at 1 while only viewer 0 is left, so it is now one past the end.
  scene.viewers->pop_back();
  EXPECT_EXIT(scene.getCurrentViewer(), ::testing::ExitedWithCode(255),
              "Scene SceneCam: viewer\\[1\\] not defined!");
  scene.currentViewer = -1;
  EXPECT_EXIT(scene.getCurrentViewer(), ::testing::ExitedWithCode(255),
              "Scene SceneCam: viewer\\[-1\\] not defined!");
  // The list is now present but empty, so the error names the index instead of saying that no
  // viewers are defined.
  scene.viewers.emplace();  // a loaded list without cameras
  scene.currentViewer = 0;
  EXPECT_EXIT(scene.getCurrentViewer(), ::testing::ExitedWithCode(255),
              "Scene SceneCam: viewer\\[0\\] not defined!");
}

TEST_F(SceneObjectsTest, DestructionLogsSceneThenMeshesLightsAndViewersInOrder) {
  setShowStats(true);
  {
    Scene scene;
    scene.setName("SceneGone");
    addMesh(scene, "m1");
    Mesh* fluid = addMesh(scene, "water");
    fluid->type = kObjectFluid;
    // Declared after the scene and therefore destroyed before it, which puts its line first in the
    // log.
    Animation spin;
    spin.type = kTrackRotation;
    spin.allocKeys(1);
    spin.insertKey(0, 0, 0, 1, 1);
    // The fluid gets its own copy, which accounts for the second anim line, logged right after the
    // fluid that owned it.
    fluid->addAnimation(spin);
    addLight(scene, "lamp");
    scene.viewers = allocViewers(1);
  }
  // Read only after the inner scope has closed, when all destructors have run.
  EXPECT_EQ(readFile("Demo.log"),
            "    destroying anim\n"  // the local track, destroyed before the scene
            "destroying scene SceneGone\n"
            "  destroying mesh m1\n"
            "  destroying fluid water\n"
            "    destroying anim\n"
            "  destroying light lamp\n"
            "  destroying viewer\n");
}
