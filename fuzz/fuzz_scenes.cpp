/*
 * Builds small scenes in memory with the ASE writer, so that seeds and targets work on the same
 * geometry. fuzzRichScene only returns a description, which the caller turns into text;
 * stripCacheScene goes further, writing its text to a file, loading that with the scene loader and
 * building arrays and strips. Files go to paths relative to the working directory, so
 * enterScratchFolder has to run first.
 */
#include "fuzz/fuzz_scenes.h"

#include "content/image_writers.h"
#include "fuzz/fuzz_support.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scenefile/scene_loader.h"

AseScene fuzzRichScene() {
  AseScene scene;
  scene.comment = "AsciiExport Version  2,00 - fuzz";
  AseMaterial& stone = scene.materials.emplace_back();
  stone.shine = 0.5f;
  stone.transparency = 0.25f;
  // Only the last part of this path matches the picture writeSceneTextures makes, data/stone.bmp.
  stone.bitmap = "C:\\maps\\stone.bmp";
  AseMaterial& chrome = scene.materials.emplace_back();
  chrome.twoSided = true;
  chrome.spherical = true;
  AseMesh root;
  root.name = "Root";
  root.helper = true;
  scene.meshes.push_back(root);
  AseMesh box = aseBox("Box01", 10, 10, 10);
  box.parent = "Root";
  // Materials are referred to by position in scene.materials: 0 is stone, and 1, used by the ball,
  // is chrome.
  box.material = 0;
  box.tracks.push_back({AseTrackType::rotation, false, {{0, {0, 0, 1}, 0}, {20, {0, 0, 1}, 1}}});
  scene.meshes.push_back(box);
  AseMesh ball = aseSphere("Ball01", 5, 4, 6, {20, 0, 0});
  ball.material = 1;
  ball.tracks.push_back({AseTrackType::position, true, {{0, {20, 0, 0}}, {30, {20, 5, 0}}}});
  scene.meshes.push_back(ball);
  AseLight omni = aseOmni("Omni01", {0, 10, 20}, {1, 0.5f, 0.25f});
  omni.tracks.push_back({AseTrackType::position, false, {{0, {0, 10, 20}}, {50, {5, 10, 20}}}});
  scene.lights.push_back(omni);
  AseLight spot;
  spot.name = "Spot01";
  spot.spot = true;
  spot.position = {0, 0, 50};
  spot.target = {0, 0, 0};
  spot.falloff = 30;
  scene.lights.push_back(spot);
  AseCamera camera;
  camera.name = "Camera01";
  camera.position = {0, -100, 20};
  camera.target = {0, 0, 0};
  camera.farPlane = 500;
  camera.tracks.push_back(
      {AseTrackType::position, false, {{0, {0, -100, 20}}, {50, {50, -100, 20}}}});
  scene.cameras.push_back(camera);
  return scene;
}

// The seed writer encodes this scene's strips and the strip target decodes against the same scene,
// so a change to the meshes or their order here reaches both sides together.
std::unique_ptr<Scene> stripCacheScene() {
  AseScene ase;
  ase.comment = "AsciiExport Version  2,00 - strips";
  ase.meshes.push_back(aseBox("Box01", 10, 10, 10));
  ase.meshes.push_back(aseSphere("Ball01", 5, 5, 7, {20, 0, 0}));
  const std::string text = aseText(ase);
  resetEngine();
  writeBytes("data/strips.ase", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  auto scene = std::make_unique<Scene>();
  scene->setName("strips");
  loadSceneText("data\\strips.ase", scene.get());
  for (const auto& mesh : *scene->meshes) mesh->buildArrays();
  scene->buildStrips(0);
  scene->buildStrips(1);
  return scene;
}

void writeSceneTextures() {
  Image stone(2, 2);
  stone.at(1, 0) = Rgb{200, 180, 160};
  writeBytes("data/stone.bmp", encodeBmp24(stone));
}
