/*
 * Describes a small demo scene in memory, turns it into ASE text and adds it to the show, then has
 * the other scenes add their files and textures. Within the demo, meshes refer to their parent by
 * name and to their material by its place in the list, so both have to match what demoScene sets
 * up.
 */
#include "content/show_scenes.h"

#include "content/ase_writer.h"
#include "content/skull_scene.h"
#include "content/water_scene.h"

namespace {

AseScene demoScene() {
  AseScene scene;
  scene.fileName = "demo.max";
  scene.comment = "AsciiExport Version  2,00 - zungen demo";
  scene.lastFrame = 120;
  AseMaterial& tiles = scene.materials.emplace_back();
  tiles.name = "Tiles";
  tiles.bitmap = "C:\\maps\\back_tile.bmp";
  AseMaterial& chrome = scene.materials.emplace_back();
  chrome.name = "Chrome";
  chrome.shine = 0.8f;
  chrome.shineStrength = 0.9f;
  chrome.bitmap = "C:\\maps\\chrome.jpg";
  chrome.spherical = true;
  // Box and ball hang on this helper through the string in their parent field, so renaming it
  // means changing all three.
  AseMesh pivot;
  pivot.name = "Pivot";
  pivot.helper = true;
  pivot.tracks.push_back({AseTrackType::rotation, false,
                          {{0, {0, 0, 1}, 0.0f}, {60, {0, 0, 1}, 3.1f}, {120, {0, 0, 1}, 3.1f}}});
  scene.meshes.push_back(pivot);
  AseMesh box = aseBox("Box", 40, 40, 40, {0, 0, 20});
  box.parent = "Pivot";
  // Counts in the order the materials were added: 0 is Tiles, 1 is Chrome.
  box.material = 0;
  scene.meshes.push_back(box);
  AseMesh ball = aseSphere("Ball", 15, 12, 16, {60, 0, 20});
  ball.parent = "Pivot";
  ball.material = 1;
  scene.meshes.push_back(ball);
  AseLight& omni = scene.lights.emplace_back();
  omni.name = "Omni";
  omni.position = {0, -80, 120};
  omni.color = {1, 0.9f, 0.8f};
  AseLight& spot = scene.lights.emplace_back();
  spot.name = "Spot";
  spot.spot = true;
  spot.position = {100, -100, 150};
  spot.color = {0.4f, 0.6f, 1};
  spot.falloff = 40;
  AseCamera camera;
  camera.name = "Camera";
  camera.position = {0, -200, 60};
  camera.target = {0, 0, 20};
  // The last key repeats the first, which is also camera.position, so the path closes at frame
  // 120.
  camera.tracks.push_back({AseTrackType::position, false,
                           {{0, {0, -200, 60}}, {60, {150, -150, 90}}, {120, {0, -200, 60}}}});
  scene.cameras.push_back(camera);
  return scene;
}

}  // namespace

void addSceneFiles(ShowFiles& show) {
  const std::string text = aseText(demoScene());
  show.add("data\\demo.ase", Bytes(text.begin(), text.end()));
  addWaterScene(show);
  addWaterTextures(show);
  addSkullScene(show);
  addSkullTextures(show);
  addLayerSceneFiles(show);
}
