/*
 * Builds three small scenes in memory and writes them, with their textures, as files under data/
 * for tests to load. Each builder passes its meshes and lights through keep, which drops those
 * named by `without`, so a test can have a scene that lacks one object. writeLabScene turns a
 * scene into ASE text and adds flat-coloured bitmaps chosen by the scene's name. Paths are
 * relative, so the current folder must be the test's scratch folder.
 */
#include "tests/support/lab_scenes.h"

#include <filesystem>
#include <initializer_list>

#include "content/shapes.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// Every mesh of the given name is left out, not just the first; the overload below does the same
// for lights. Cameras do not pass through here and are always present.
void keep(AseScene& scene, const std::string& without, AseMesh mesh) {
  if (mesh.name != without) scene.meshes.push_back(std::move(mesh));
}

void keep(AseScene& scene, const std::string& without, AseLight light) {
  if (light.name != without) scene.lights.push_back(std::move(light));
}

AseLight omni(const char* name, AseVec3 at, bool on = false) {
  AseLight light;
  light.name = name;
  light.position = at;
  light.on = on;
  return light;
}

// A square of four corners in the x-z plane at y = 0, facing the camera, its middle at (x, z).
AseMesh quadFacingCamera(const char* name, float size, float x, float z) {
  // The surface function gets u and v from 0 to 1, and subtracting 0.5 centres the square: size 10
  // at x = 60, z = 0 spans x from 55 to 65 and z from -5 to 5.
  AseMesh m = aseSurface(name, 1, 1, [=](float u, float v) {
    return AseVec3{x + (u - 0.5f) * size, 0, z + (v - 0.5f) * size};
  });
  return m;
}

// Seen from 100 in front of the origin.
void addCamera(AseScene& scene) {
  AseCamera& camera = scene.cameras.emplace_back();
  camera.position = {0, -100, 0};
  camera.target = {0, 0, 0};
}

AseMaterial material(const char* bitmap, bool spherical = false) {
  AseMaterial m;
  if (bitmap) m.bitmap = std::string("C:\\maps\\") + bitmap + ".bmp";
  m.spherical = spherical;
  return m;
}

void writeTexture(const std::string& name, Rgb colour = {200, 200, 200}) {
  writeFile("data/" + name + ".bmp", bmp24(TestImage(4, 4, colour)));
}

}  // namespace

AseScene smallFetusScene(const std::string& without) {
  AseScene s;
  s.comment = "AsciiExport Version  2,00 - small laboratory";
  // Meshes refer to materials by position in this list: 0 is the untextured one, 1 the skin.
  // Reordering it means changing the indices below.
  s.materials = {material(nullptr), material("fetus_skin")};
  const auto plain = [&](AseMesh m) {
    m.material = 0;
    keep(s, without, std::move(m));
  };
  AseMesh door = aseBox("door", 10, 2, 20, {40, 60, 0});
  door.position = {35, 60, 0};
  door.tracks.push_back(
      {AseTrackType::rotation, false, {{0, {0, 0, 1}, 0.0f}, {40, {0, 0, 1}, 1.5f}}});
  plain(door);
  // The figure in the middle of the picture, the bottle in front of it.
  AseMesh fetus = aseBox("fetus", 8, 8, 8, {0, 0, 0});
  // Added through keep directly, because plain would set the material back to 0.
  fetus.material = 1;
  // The last key equals the first, so the movement ends where it began.
  fetus.tracks.push_back(
      {AseTrackType::position, true, {{0, {0, 0, 0}}, {10, {0, 0, 1}}, {20, {0, 0, 0}}}});
  keep(s, without, fetus);
  plain(aseBox("bottle", 30, 2, 30, {0, -30, 0}));
  // Small stand-alone boxes, all in one spot at the left; they differ only in name.
  for (const char* name :
       {"rectangle01", "TableTop", "phone", "WhiteBox", "eye01", "eye02", "HandSprayer", "cigash",
        "glassParticle01", "glassParticle02", "glassParticle03"})
    plain(aseBox(name, 2, 2, 2, {-60, 50, 0}));
  // The hose and its two key shapes, off to the right: the same four corners, 10 apart in z
  // between the keys.
  for (const char* name : {"Hose", "hose01", "hose02"})
    plain(quadFacingCamera(name, 10, 60, std::string(name) == "hose02" ? 10.0f : 0.0f));
  // Behind the camera, looking away: its beams stay out of the picture.
  AseLight beam;
  beam.name = "VolumLight";
  beam.spot = true;
  beam.position = {0, -150, 0};
  beam.target = {0, -250, 0};
  beam.falloff = 30;
  keep(s, without, beam);
  // The one omni light of this scene that is switched on.
  keep(s, without, omni("HandLight", {0, -20, 20}, true));
  keep(s, without, omni("WaterParticle", {0, 0, 0}));
  keep(s, without, omni("AlarmLight", {0, -30, 0}));
  for (const char* name :
       {"smokeParticle01", "smokeParticle02", "smokeParticle03", "smokeParticle04"})
    keep(s, without, omni(name, {0, 0, 0}));
  addCamera(s);
  return s;
}

AseScene smallAlienScene(const std::string& without) {
  AseScene s;
  s.comment = "AsciiExport Version  2,00 - small monster";
  s.materials = {material("monster_skin"), material("chrome", true)};
  AseMesh body = aseBox("Body", 10, 10, 10, {0, 0, 0});
  body.material = 0;
  keep(s, without, body);
  for (const char* name : {"sphere01", "sphere02"}) {
    // The character at index 7 is the last digit of the name: "sphere01" goes to x = -20 and
    // "sphere02" to x = 20.
    AseMesh sphere = aseSphere(name, 5, 6, 8, {name[7] == '1' ? -20.0f : 20.0f, 0, 0});
    sphere.material = 1;
    keep(s, without, sphere);
  }
  keep(s, without, omni("Omni01", {0, -50, 50}, true));
  addCamera(s);
  return s;
}

AseScene smallHellScene(const std::string& without) {
  AseScene s;
  s.comment = "AsciiExport Version  2,00 - small hell";
  s.materials = {material("hell_lava")};
  AseMesh sphere = aseSphere("Sphere", 5, 6, 8, {0, 20, 10});
  sphere.tracks.push_back(
      {AseTrackType::rotation, false, {{0, {0, 0, 1}, 0.0f}, {50, {0, 0, 1}, 3.0f}}});
  keep(s, without, sphere);
  AseMesh lava = quadFacingCamera("Lava", 40, 0, 0);
  lava.material = 0;
  keep(s, without, lava);
  keep(s, without, aseBox("part01", 1, 1, 1, {0, 80, -40}));
  keep(s, without, aseBox("part02", 1, 1, 1, {0, 80, -40}));
  // A helper object: it has a name and a position but is given no geometry.
  AseMesh sprayer;
  sprayer.name = "Sprayer01";
  sprayer.helper = true;
  sprayer.position = {0, 10, 0};
  keep(s, without, sprayer);
  // part03 and part04 are lights, whereas part01 and part02 are meshes; `without` can name any of
  // the four, as keep has an overload for both types.
  keep(s, without, omni("part03", {-30, 40, 0}));
  keep(s, without, omni("part04", {30, 40, 0}));
  keep(s, without, omni("Omni01", {0, -50, 50}, true));
  addCamera(s);
  return s;
}

void writeLabScene(const std::string& name, const AseScene& scene) {
  // Clears away a .kv3 of the same name before the new .ase is written; a missing file is no
  // error.
  std::filesystem::remove("data/" + name + ".kv3");
  writeFile("data/" + name + ".ase", aseText(scene));
  // The scene from smallAlienScene goes by the name "monster" here. Any name other than "fetus"
  // and "monster" gets the textures of the hell scene.
  if (name == "fetus") {
    writeTexture("vollight");
    writeTexture("fetus_skin", {230, 180, 170});
    for (const char* flare :
         {"flare_normal", "flare_smoke1", "flare_smoke2", "flare_smoke3", "flare_smoke4"})
      writeTexture(flare, {0, 0, 0});
  } else if (name == "monster") {
    writeTexture("monster_skin");
    writeTexture("chrome", {255, 255, 255});
    // The six face names are shortened here, giving data/monsterbot.bmp, but spelled out for hell,
    // giving data/hellbottom.bmp.
    for (const char* face : {"top", "bot", "nor", "wes", "sou", "eas"})
      writeTexture(std::string("monster") + face, {0, 0, 128});
  } else {
    writeTexture("hell_lava", {255, 128, 0});
    writeTexture("flare_shine", {0, 0, 0});
    for (const char* face : {"top", "bottom", "north", "west", "south", "east"})
      writeTexture(std::string("hell") + face, {128, 0, 0});
  }
}

void writeLabScenes() {
  writeLabScene("fetus", smallFetusScene());
  writeLabScene("monster", smallAlienScene());
  writeLabScene("hell", smallHellScene());
}
