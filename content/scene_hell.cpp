// "data\hell.ase": a sphere of fire over a sea of lava among black spires, under a burning sky.
// An emitter ("Sprayer01") circles the sphere trailing sparks; the scene copies the small
// burning rocks "part01", "part02" and the shines of the lights "part03", "part04" into its
// spray, so all four wait below the lava, out of sight. Coordinates are the file's (z up); the
// lava lies at z = 0. Meshes loop over frames 0 to 100 (20 s; the sphere 5 s), the cameras
// play once.

#include "content/scene_hell.h"

#include <cmath>
#include <vector>

#include "content/shapes.h"
#include "content/show_textures.h"
#include "content/sky_box.h"
#include "content/texture_gen.h"
#include "content/tracks.h"

namespace {

constexpr int kFrames = 100;
// Sized for the spray: its sparks fly some 60 units in their two seconds, about the sphere's
// diameter.
constexpr AseVec3 kFireCentre{0, 130, 80};
constexpr float kFireRadius = 32;
constexpr float kHidden = -40;  // below the lava

enum Material : int { kLava, kFire, kRock, kEmber, kMaterialCount };

std::vector<AseMaterial> materials() {
  std::vector<AseMaterial> list(kMaterialCount);
  list[kLava].name = "Lava";
  list[kLava].ambient = {0.55f, 0.3f, 0.12f};
  list[kLava].diffuse = {1.0f, 0.7f, 0.45f};
  list[kLava].bitmap = "E:\\hell\\maps\\hell_lava.jpg";
  list[kFire].name = "Fire";
  list[kFire].ambient = {1.0f, 0.85f, 0.7f};
  list[kFire].diffuse = {1.0f, 0.8f, 0.6f};
  list[kFire].bitmap = "E:\\hell\\maps\\hell_fire.jpg";
  list[kRock].name = "Basalt";
  list[kRock].ambient = {0.03f, 0.02f, 0.02f};
  list[kRock].diffuse = {0.8f, 0.75f, 0.75f};
  list[kRock].bitmap = "E:\\hell\\maps\\hell_rock.jpg";
  list[kEmber].name = "Ember";
  list[kEmber].ambient = {1.0f, 0.6f, 0.3f};
  list[kEmber].bitmap = "E:\\hell\\maps\\hell_fire.jpg";
  return list;
}

// The lava sea: gently heaving, its texture repeated every 75 units.
void addLava(AseScene& scene) {
  AseMesh lava = asePlane("Lava", 3000, 3000, 48, 48);
  for (AseVec3& p : lava.vertices)
    p.z = 4.0f * (fractalNoise(p.x / 120.0f + 50, p.y / 120.0f + 50, 1 << 12, 3, 951U) - 0.5f);
  aseMapTexture(lava, 0, 0, 40, 40);
  aseAddMesh(scene, lava, kLava);
}

void addFireSphere(AseScene& scene) {
  AseMesh fire = aseSphere("Sphere", kFireRadius, 18, 28, kFireCentre);
  fire.tracks.push_back(
      sampleTurn({0.2f, 0.1f, 1}, kFrames, 20, [](float f) { return 0.35f * sinTurns(f); }));
  fire.tracks.push_back(sampleScales(kFrames, 20, [](float f) {
    const float k = 1.0f + 0.06f * sinTurns(f * 2.0f);
    return AseVec3{k, k, k};
  }));
  aseAddMesh(scene, fire, kFire);
}

// Black spires standing out of the lava, knobbly and leaning.
void addSpires(AseScene& scene) {
  AseMesh spires;
  spires.name = "Spires";
  const float placements[][4] = {{-175, 75, 130, 22}, {-105, 225, 175, 28}, {130, 205, 160, 25},
                                 {205, 50, 95, 18},   {-245, -50, 75, 17},  {75, 375, 225, 36},
                                 {-62, 350, 140, 26}, {275, 275, 120, 24},  {-320, 160, 60, 20},
                                 {330, -60, 55, 16}};
  std::uint32_t seed = 961U;
  for (const auto& at : placements) {
    const float height = at[2], base = at[3];
    std::vector<AseProfilePoint> profile;
    constexpr int kRows = 18;
    for (int r = 0; r <= kRows; ++r) {
      const float f = static_cast<float>(r) / kRows;
      // Wide at the foot, a waist, a knob, a broken tip.
      const float width = base * (1.0f - 0.85f * f) * (1.0f + 0.25f * sinTurns(f * 1.5f + 0.2f));
      profile.push_back({r == kRows ? 0.0f : width, -10 + (height + 10) * f});
    }
    AseMesh spire = aseLathe("", profile, 16);
    const std::uint32_t s = seed++;
    aseDisplace(spire, [s](AseVec3 p) {
      const float n = fractalNoise3(p.x / 9.0f, p.y / 9.0f, p.z / 14.0f, 4, s);
      return 0.6f + 0.8f * n;
    });
    const float lean = 0.12f + 0.1f * latticeValue(static_cast<int>(s), 0, 969U);
    for (AseVec3& p : spire.vertices) p.x += p.z * lean * (at[0] > 0 ? -1.0f : 1.0f);
    aseMapTexture(spire, 0, 0, 2, height / 50.0f);
    aseMove(spire, {at[0], at[1], 0});
    aseMerge(spires, spire);
  }
  spires.position = {0, 150, 0};
  aseAddMesh(scene, spires, kRock);
}

// The emitter circles the sphere; the shapes of the spray wait below the lava.
void addSprayAndShapes(AseScene& scene) {
  AseMesh sprayer;
  sprayer.name = "Sprayer01";
  sprayer.helper = true;
  const auto orbit = [](float f) {
    return aseAdd(kFireCentre, {55 * cosTurns(f), 55 * sinTurns(f), 18 * sinTurns(f * 3.0f)});
  };
  sprayer.position = orbit(0);
  sprayer.tracks.push_back(samplePositions(kFrames, 40, orbit));
  scene.meshes.push_back(sprayer);
  AseMesh ember1 = aseSphere("part01", 1.6f, 5, 6, {0, 0, kHidden});
  aseDisplace(ember1, [](AseVec3 p) { return 0.7f + 0.6f * valueNoise3(p.x, p.y, p.z, 971U); });
  aseAddMesh(scene, ember1, kEmber);
  AseMesh ember2 = aseBox("part02", 2.4f, 1.3f, 1.7f, {10, 0, kHidden});
  aseAddMesh(scene, ember2, kEmber);
}

void addLights(AseScene& scene) {
  AseLight fire = aseOmni("FireLight", kFireCentre, {1.0f, 0.55f, 0.25f});
  fire.intensity = 1.2f;
  scene.lights.push_back(fire);
  scene.lights.push_back(aseOmni("LavaGlow01", {-175, -25, 15}, {0.9f, 0.3f, 0.06f}, true));
  scene.lights.push_back(aseOmni("LavaGlow02", {200, 175, 15}, {0.8f, 0.25f, 0.05f}, true));
  scene.lights.push_back(aseOmni("SkyFill", {0, -150, 375}, {0.25f, 0.1f, 0.2f}, true));
  scene.lights.push_back(aseOmni("part03", {0, 10, kHidden}, {1.0f, 0.55f, 0.15f}, false));
  scene.lights.push_back(aseOmni("part04", {10, 10, kHidden}, {1.0f, 0.9f, 0.55f}, false));
}

void addCameras(AseScene& scene) {
  const auto skim = asePath({{-50, -375, 14},
                             {-30, -225, 11},
                             {30, -88, 20},
                             {105, 20, 58},
                             {75, 105, 130},
                             {-20, 45, 160}});
  const auto look =
      asePath({{0, 130, 62}, {0, 130, 70}, {0, 130, 76}, {0, 130, 80}, {0, 130, 80}, {0, 130, 80}});
  scene.cameras.push_back(aseFlight(
      "Skim", 64, 6000, kFrames, 25, [skim](float f) { return skim(f); },
      [look](float f) { return look(f); }));
  scene.cameras.push_back(aseFlight(
      "Circle", 58, 6000, kFrames, 25,
      [](float f) {
        const float a = 0.62f + 0.35f * f;
        return aseAdd(kFireCentre, {135 * cosTurns(a), 135 * sinTurns(a), -55 + 20 * f});
      },
      [](float f) {
        return aseAdd(kFireCentre, {0, 0, -10 * f});
      }));
}

AseScene hellScene() {
  AseScene scene;
  scene.fileName = "hell.max";
  scene.comment = "AsciiExport Version  2,00 - zungen hell";
  scene.lastFrame = kFrames;
  scene.materials = materials();
  addLava(scene);
  addFireSphere(scene);
  addSpires(scene);
  addSprayAndShapes(scene);
  addLights(scene);
  addCameras(scene);
  return scene;
}

// ---- textures --------------------------------------------------------------------------------

// A dark crust broken into plates, glowing through its cracks.
Colour lava(float u, float v) {
  const float plates = tiledNoise(u, v, 4, 5, 981U);
  const float cracks = ridge(tiledNoise(u, v, 3, 4, 982U), 11) +
                       ridge(tiledNoise(u + 0.4f, v, 6, 3, 983U), 17) * 0.6f;
  const float heat = clamp01(cracks + (plates - 0.6f) * 1.5f);
  const Ramp glow{
      5,
      {Colour{0.08f, 0.03f, 0.02f}, Colour{0.35f, 0.06f, 0.01f}, Colour{0.85f, 0.25f, 0.02f},
       Colour{1.0f, 0.65f, 0.15f}, Colour{1.0f, 0.95f, 0.6f}}};
  return glow.at(heat);
}

Colour fire(float u, float v) {
  const float n = tiledNoise(u, v, 4, 6, 991U);
  const float m = tiledNoise(u + n * 0.3f, v + n * 0.2f, 8, 4, 992U);
  const Ramp flame{
      5,
      {Colour{0.4f, 0.03f, 0.0f}, Colour{0.85f, 0.2f, 0.0f}, Colour{1.0f, 0.55f, 0.05f},
       Colour{1.0f, 0.85f, 0.35f}, Colour{1.0f, 1.0f, 0.85f}}};
  return flame.at(clamp01(m * 1.4f - 0.15f));
}

Colour basalt(float u, float v) {
  const float n = tiledNoise(u, v, 4, 5, 1001U);
  const float grit = tiledNoise(u, v, 32, 2, 1002U);
  const float veins = ridge(tiledNoise(u, v, 5, 3, 1003U), 46);
  Colour c = scale(Colour{0.16f, 0.12f, 0.11f}, 0.6f + 0.6f * n + 0.2f * grit);
  return mix(c, Colour{0.9f, 0.3f, 0.05f}, veins * 0.6f);
}

// Burning clouds: glowing red and orange toward the horizon, smoke-black above, a red haze
// below where the lava's edge meets the sky.
Colour hellSky(float x, float y, float z) {
  const SkyDirection d = unitDirection(x, y, z);
  const float up = d.y;
  const float warp = fractalNoise3(d.x * 1.5f, d.y * 1.5f, d.z * 1.5f, 3, 1011U);
  const float clouds =
      fractalNoise3(d.x * 3.0f + warp * 1.5f, d.y * 5.0f, d.z * 3.0f + warp, 6, 1012U);
  const float horizon = 1.0f - smoothStep(0.0f, 0.45f, std::fabs(up - 0.02f));
  const Ramp burn{
      5,
      {Colour{0.02f, 0.0f, 0.0f}, Colour{0.18f, 0.02f, 0.01f}, Colour{0.55f, 0.1f, 0.02f},
       Colour{0.95f, 0.4f, 0.05f}, Colour{1.0f, 0.8f, 0.4f}}};
  const float heat = clamp01(clouds * (0.55f + 0.8f * horizon) + horizon * 0.35f - 0.15f);
  Colour c = burn.at(heat);
  if (up < 0.0f) c = mix(c, Colour{0.35f, 0.06f, 0.01f}, smoothStep(0.0f, -0.3f, up));
  return c;
}

}  // namespace

void addHellScene(ShowFiles& show) {
  const std::string text = aseText(hellScene());
  show.add("data\\hell.ase", Bytes(text.begin(), text.end()));
  show.preloadTexture("data\\flare_shine", false);  // the shines of part03 and part04
  addJpegTexture(show, "data\\hell_lava", paintImage(256, 256, lava));
  addJpegTexture(show, "data\\hell_fire", paintImage(256, 256, fire));
  addJpegTexture(show, "data\\hell_rock", paintImage(256, 256, basalt));
  const std::string faces[6] = {"top", "bottom", "north", "west", "south", "east"};
  addSkyBox(show, "data\\hell", faces, 512, hellSky);
}
