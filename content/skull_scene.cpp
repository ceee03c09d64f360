// The skull landscape (see skull_scene.h). Sections: small helpers, the skull, the plain, the
// rock and the spears, sparks and lasers, the crows, the clouds, lights, cameras, the scene.
//
// Everything is in the file's axes (z up). The sun has set in the west (-x); the skull faces
// east (+x), toward the cameras, with the glow of the dusk behind it.

#include "content/skull_scene.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "content/ase_writer.h"
#include "content/shapes.h"
#include "content/texture_gen.h"

namespace {

// ---- small helpers ----------------------------------------------------------------------------

constexpr int kLoopFrames = 600;  // 20 s at 30 frames a second: every track's loop

enum Material { kBone, kGround, kStone, kSpear, kCrow, kSpark, kLaser, kCloudsWest, kCloudsEast };

std::function<AseVec3(float)> straight(AseVec3 from, AseVec3 to) {
  return [from, to](float t) { return aseAdd(from, aseMul(aseSub(to, from), t)); };
}

// 1 inside an ellipse of radii (rx, ry) around (cx, cy), falling to 0 at its rim from `soft`.
float spot(float x, float y, float cx, float cy, float rx, float ry, float soft) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return 1.0f - smoothStep(soft, 1.0f, std::sqrt(dx * dx + dy * dy));
}

float absf(float v) { return v < 0 ? -v : v; }

// The dusk's fill light is the materials' ambient colour, a little blue.
AseMaterial material(const char* name, const char* bitmap, float ambient, AseVec3 diffuse) {
  return aseMatte(name, std::string("C:\\zun\\maps\\") + bitmap + ".jpg",
                  {ambient, ambient * 0.85f, ambient * 1.15f}, diffuse);
}

// ---- the skull --------------------------------------------------------------------------------

// Bumps of the bone: the brow, the cheekbones and their arches, the row of upper teeth.
float skullBulge(float turns, float up) {
  const float a = absf(turns);
  const float brow =
      (1.0f - smoothStep(0.0f, 0.018f, absf(up - 0.03f))) * (1.0f - smoothStep(0.09f, 0.14f, a));
  const float cheeks = spot(a, up, 0.125f, -0.075f, 0.04f, 0.028f, 0.2f);
  const float arches = (1.0f - smoothStep(0.0f, 0.012f, absf(up + 0.07f))) *
                       smoothStep(0.12f, 0.16f, a) * (1.0f - smoothStep(0.22f, 0.27f, a));
  const float row = (1.0f - smoothStep(0.006f, 0.012f, absf(up + 0.122f))) *
                    (1.0f - smoothStep(0.07f, 0.085f, a));
  const float tooth = 0.5f + 0.5f * cosTurns(turns * 60.0f);
  return 0.05f * brow + 0.08f * cheeks + 0.05f * arches + row * (0.05f + 0.07f * tooth * tooth);
}

const AseVec3 kSkullCentre{0, 0, 150};

// The bone's surface along azimuth `turns` from the face and elevation `up` (turns).
AseVec3 skullPoint(float turns, float up) {
  const float ce = cosTurns(up), se = sinTurns(up);
  const AseVec3 d{ce * cosTurns(turns), ce * sinTurns(turns), se};
  const float rx = d.x > 0 ? 132.0f : 178.0f, ry = 122.0f, rz = d.z > 0 ? 150.0f : 140.0f;
  float r = 1.0f / std::sqrt(d.x * d.x / (rx * rx) + d.y * d.y / (ry * ry) + d.z * d.z / (rz * rz));
  const float a = absf(turns);
  // The face is narrower than the vault under the cheekbones, and its lower part recedes.
  r *= 1.0f - 0.16f * smoothStep(-0.07f, -0.15f, up) * smoothStep(0.09f, 0.22f, a);
  r *= 1.0f - 0.07f * smoothStep(0.02f, -0.12f, up) * (1.0f - smoothStep(0.15f, 0.3f, a));
  r *= (1.0f - 0.5f * skullHollow(turns, up)) * (1.0f + skullBulge(turns, up));
  return aseAdd(kSkullCentre, aseMul(d, r));
}

constexpr float kSkullLowest = -0.16f, kSkullSpan = 0.41f;  // elevations of its grid, turns

// The seam of the grid lies at the back of the head, where nothing faces the cameras.
AseMesh skull() {
  AseMesh m = aseSurface(
      "skull", 96, 48,
      [](float u, float v) { return skullPoint(u - 0.5f, kSkullLowest + kSkullSpan * v); }, true,
      false);
  m.position = kSkullCentre;
  m.material = kBone;
  return m;
}

// An eye socket's deep point, where the eye light and the laser sit: side -1 or 1.
AseVec3 eyeOf(float side) {
  const AseVec3 surface = skullPoint(side * 0.075f, -0.012f);
  return aseAdd(kSkullCentre, aseMul(aseSub(surface, kSkullCentre), 1.12f));
}

// ---- the plain --------------------------------------------------------------------------------

// Dunes of dust, a mound of it burying the skull's jaw; cells dense near the skull.
float groundHeight(float x, float y) {
  const float dunes = (fractalNoise(x / 420.0f + 30, y / 420.0f + 30, 64, 4, 201U) - 0.5f) * 60.0f;
  const float ripples = (valueNoise(x / 40.0f + 5, y / 40.0f + 5, 512, 203U) - 0.5f) * 3.0f;
  const float r = std::sqrt(x * x + y * y);
  const float mound = 38.0f * (1.0f - smoothStep(120.0f, 330.0f, r));
  const float flat = smoothStep(150.0f, 600.0f, r);
  return mound + dunes * flat + ripples;
}

AseMesh ground() {
  const auto spread = [](float s) {
    const float c = 2.0f * s - 1.0f;
    return 3800.0f * c * (0.15f + 0.85f * absf(c) * absf(c));
  };
  AseMesh m = aseSurface("ground", 64, 64, [&](float u, float v) {
    const float x = spread(u), y = spread(v);
    return AseVec3{x, y, groundHeight(x, y)};
  });
  m.position = {};
  asePlanarMap(m, 900.0f);
  m.material = kGround;
  return m;
}

// ---- the rock and the spears ------------------------------------------------------------------

AseMesh rock() {
  const AseVec3 centre{330, 250, 30};
  AseMesh m = aseSurface(
      "rock", 28, 16,
      [&](float u, float v) {
        const float up = -0.22f + 0.47f * v;
        const AseVec3 d{cosTurns(up) * cosTurns(u), cosTurns(up) * sinTurns(u), sinTurns(up)};
        const float n = fractalNoise(d.x * 2.5f + 4, d.y * 2.5f + d.z * 1.7f + 4, 16, 4, 211U);
        const float r = 78.0f * (0.7f + 0.6f * n);
        return aseAdd(centre, AseVec3{d.x * r * 1.2f, d.y * r, d.z * r * 0.95f});
      },
      true, false);
  m.position = centre;
  m.material = kStone;
  return m;
}

struct Spear {
  AseVec3 base, tip;
};

// Six spears in an arc before the skull, leaning away from it.
Spear spearAt(int i) {
  const float turns = -0.2f + 0.08f * static_cast<float>(i);
  const float r = 300.0f + 25.0f * static_cast<float>(i % 2);
  const AseVec3 base{r * cosTurns(turns), r * sinTurns(turns), groundHeight(r, 0) - 25.0f};
  const float lean = 0.35f + 0.08f * static_cast<float>((i * 5) % 3);
  const AseVec3 out{cosTurns(turns) * lean, sinTurns(turns) * lean, 1.0f};
  return {base,
          aseAdd(base, aseMul(aseNormalized(out), 250.0f + 15.0f * static_cast<float>(i % 3)))};
}

AseMesh spear(int i) {
  const Spear s = spearAt(i);
  char name[16];
  std::snprintf(name, sizeof name, "spear%02d", i + 1);
  AseMesh m = aseTaperedSweep(
      name, straight(s.base, s.tip),
      [](float t) {
        if (t < 0.8f) return 2.8f;
        return aseProfile({2.8f, 5.0f, 2.6f, 7.5f, 6.5f, 3.0f, 0.0f}, (t - 0.8f) / 0.2f);
      },
      30, 8, false);
  m.position = s.base;
  m.material = kSpear;
  return m;
}

// ---- sparks and lasers ------------------------------------------------------------------------

// A vertical square from `from` (its upper left corner, where the spark's path begins) to
// `to` (its lower right), the spark picture spread over it.
AseMesh sparkQuad(const char* name, AseVec3 from, AseVec3 to) {
  AseMesh m = aseQuad(name, {from.x, from.y, to.z}, {to.x, to.y, to.z}, {to.x, to.y, from.z}, from);
  m.material = kSpark;
  return m;
}

void addSparks(AseScene& scene) {
  char name[16];
  for (int i = 0; i < 6; ++i) {
    const AseVec3 from = aseAdd(spearAt(i).tip, {0, 0, 8});
    AseVec3 to = i < 5 ? spearAt(i + 1).tip : skullPoint(0.0f, 0.2f);
    to.z -= 90.0f;
    std::snprintf(name, sizeof name, "spark%02d", i + 1);
    scene.meshes.push_back(sparkQuad(name, from, to));
  }
}

// A beam 100 long up the file's z axis (the player's y) from the eye, as two crossed strips.
AseMesh laser(const char* name, AseVec3 eye) {
  AseMesh m;
  m.name = name;
  constexpr float w = 2.5f, length = 100.0f;
  const AseVec3 sides[2] = {{w, 0, 0}, {0, w, 0}};
  for (const AseVec3& side : sides) {
    const int base = static_cast<int>(m.vertices.size());
    m.vertices.push_back(aseSub(eye, side));
    m.vertices.push_back(aseAdd(eye, side));
    m.vertices.push_back(aseAdd(aseAdd(eye, side), {0, 0, length}));
    m.vertices.push_back(aseAdd(aseSub(eye, side), {0, 0, length}));
    for (AseVec3 uv : {AseVec3{0, 0, 0}, {1, 0, 0}, {1, 4, 0}, {0, 4, 0}})
      m.textureVertices.push_back(uv);
    m.faces.push_back({base, base + 1, base + 2});
    m.faces.push_back({base, base + 2, base + 3});
  }
  m.textureFaces = m.faces;
  m.position = eye;
  m.material = kLaser;
  return m;
}

// ---- the crows --------------------------------------------------------------------------------

// A crow at the origin, its body along -y (head first), its wings along x: the wing beat turns
// the vertices about the body's axis by an angle that grows across the wings.
AseMesh crowBody() {
  AseMesh m = aseTaperedSweep(
      "body",
      [](float t) {
        return AseVec3{0, 15.0f - 30.0f * t, 0.5f + 1.5f * t * t};
      },
      [](float t) {
        return aseProfile({1.2f, 4.2f, 5.3f, 4.8f, 3.4f, 3.9f, 3.0f}, t);
      },
      12, 8, false);
  aseMerge(m, aseTaperedSweep(
                  "beak", straight({0, -14.5f, 2.1f}, {0, -23, 1.2f}),
                  [](float t) { return 1.7f * (1.0f - t) + 0.1f; }, 3, 6, false));
  aseMerge(m, aseSurface("tail", 4, 3, [](float u, float v) {
             return AseVec3{(u - 0.5f) * (3.0f + 13.0f * v), 12.0f + 13.0f * v, 0.6f - 0.8f * v};
           }));
  for (float side : {-1.0f, 1.0f})
    aseMerge(m, aseSurface("wing", 10, 4, [side](float u, float v) {
               // Fingered tips: the trailing edge is notched over the outer third.
               const float notch = u > 0.65f ? 0.3f * (0.5f + 0.5f * cosTurns(u * 9.0f)) : 0.0f;
               const float chord = 15.0f * (1.0f - 0.45f * u) * (1.0f - notch * v);
               const float lead = -6.0f + 4.0f * u * u;
               return AseVec3{side * (3.0f + 31.0f * u), lead + chord * v,
                              1.8f * u + 1.5f * sinTurns(0.5f * v) * (1.0f - u)};
             }));
  aseScale(m, {1.6f, 1.6f, 1.6f});
  return m;
}

struct Flight {
  AseVec3 centre;
  float radius, height, swing, phase;
  bool clockwise;
};

const Flight kFlights[3] = {{{-60, 40, 0}, 420, 280, 45, 0.0f, false},
                            {{90, -50, 0}, 320, 350, 55, 0.33f, true},
                            {{0, 0, 0}, 520, 220, 35, 0.66f, false}};

AseVec3 flightAt(const Flight& f, float s) {
  const float turns = f.phase + (f.clockwise ? -s : s);
  return {f.centre.x + f.radius * cosTurns(turns), f.centre.y + f.radius * sinTurns(turns),
          f.height + f.swing * sinTurns(2.0f * s + f.phase)};
}

// Round its circle once in the loop, turned along it: facing -y, a counter-clockwise flyer first
// turns by its angle plus half a turn, a clockwise one by its angle (the player's positive angle
// turns clockwise seen from above).
AseMesh crow(int i) {
  const Flight& f = kFlights[i];
  AseMesh m = crowBody();
  char name[16];
  std::snprintf(name, sizeof name, "crow%02d", i + 1);
  m.name = name;
  const AseVec3 start = flightAt(f, 0.0f);
  aseMove(m, start);
  m.material = kCrow;
  constexpr int kSteps = 20;
  constexpr float kTurn = 6.2831853f;
  AseTrack position{AseTrackType::position, false, {}};
  AseTrack turn{AseTrackType::rotation, true, {}};
  for (int k = 0; k <= kSteps; ++k) {
    const int frame = kLoopFrames * k / kSteps;
    position.keys.push_back({frame, flightAt(f, static_cast<float>(k % kSteps) / kSteps), 0});
    float angle = (f.clockwise ? 1.0f : -1.0f) * kTurn / kSteps;
    if (k == 0) angle = f.clockwise ? -f.phase * kTurn : -(f.phase + 0.5f) * kTurn;
    turn.keys.push_back({frame, {0, 0, 1}, angle});
  }
  m.tracks.push_back(position);
  m.tracks.push_back(turn);
  return m;
}

// ---- the clouds -------------------------------------------------------------------------------

// A sloping sheet of cloud, its first two vertices along the near edge and the next two along
// the far one: the player scrolls the texture from the far edge toward the near one. The near
// edge lies high behind the cameras (they all look west), the far edge under the plain beyond
// the skull, so neither shows; the texture fades out toward the sides (u 0 and 1).
AseMesh cloudSheet(const char* name, AseVec3 nearEdge, AseVec3 farEdge, float halfWidth,
                   int material) {
  AseMesh m =
      aseQuad(name, {nearEdge.x, -halfWidth, nearEdge.z}, {nearEdge.x, halfWidth, nearEdge.z},
              {farEdge.x, halfWidth, farEdge.z}, {farEdge.x, -halfWidth, farEdge.z});
  m.material = material;
  return m;
}

// Storm scud racing in from the sunset, a low sheet and a higher one.
void addClouds(AseScene& scene) {
  scene.meshes.push_back(
      cloudSheet("clouds01", {1800, 0, 1500}, {-3500, 0, -250}, 4500, kCloudsWest));
  scene.meshes.push_back(
      cloudSheet("clouds02", {2300, 0, 2600}, {-3400, 0, -350}, 5000, kCloudsEast));
}

// ---- lights -----------------------------------------------------------------------------------

// In list order: the eyes (lights 0 and 1), the sun (light 2), a cold moon, the sparks' light,
// then the fire and smoke shapes out of sight under the plain.
void addLights(AseScene& scene) {
  scene.lights.push_back(aseOmni("EyeLeft", eyeOf(1.0f), {1.0f, 0.16f, 0.05f}, true));
  scene.lights.push_back(aseOmni("EyeRight", eyeOf(-1.0f), {1.0f, 0.16f, 0.05f}, true));
  scene.lights.push_back(aseOmni("Sun", {-3000, 600, 700}, {1.0f, 0.5f, 0.25f}, true));
  scene.lights.push_back(aseOmni("Moon", {2600, -2200, 2400}, {0.3f, 0.24f, 0.34f}, true));
  scene.lights.push_back(aseOmni("SparkLight", {250, 0, 190}, {0.6f, 0.8f, 1.0f}, true));
  char name[16];
  for (int i = 1; i <= 4; ++i) {
    std::snprintf(name, sizeof name, "fire%02d", i);
    scene.lights.push_back(aseOmni(name, {0, 0, -300}, {1, 0.6f, 0.2f}, false));
  }
  for (int i = 1; i <= 4; ++i) {
    std::snprintf(name, sizeof name, "smoke%02d", i);
    scene.lights.push_back(aseOmni(name, {0, 0, -300}, {1, 1, 1}, false));
  }
}

// ---- cameras ----------------------------------------------------------------------------------

AseCamera camera(const char* name, AseTrack position, AseTrack target, float fov) {
  AseCamera c;
  c.name = name;
  c.position = position.keys.front().value;
  c.target = target.keys.front().value;
  c.fov = fov;
  c.farPlane = 7000.0f;
  c.tracks.push_back(std::move(position));
  c.targetTracks.push_back(std::move(target));
  return c;
}

// An arc before the skull's face, from the south-east to the north-east and back, rising and
// sinking: every camera looks west, where the clouds come from.
AseTrack orbit() {
  AseTrack track{AseTrackType::position, false, {}};
  for (int k = 0; k <= 12; ++k) {
    const float s = static_cast<float>(k % 12) / 12.0f;
    const float turns = 0.19f * sinTurns(s);
    track.keys.push_back(
        {kLoopFrames * k / 12,
         {820 * cosTurns(turns), 760 * sinTurns(turns), 170 + 80 * sinTurns(2 * s)},
         0});
  }
  return track;
}

void addCameras(AseScene& scene) {
  scene.cameras.push_back(
      camera("Camera01", orbit(),
             aseLoopTrack({{0, 0, 150}, {40, 30, 200}, {0, -30, 170}}, kLoopFrames), 1.2f));
  // Low before the face, the dusk behind the skull.
  scene.cameras.push_back(camera(
      "Camera02",
      aseLoopTrack({{640, -250, 45}, {500, 40, 70}, {600, 260, 40}, {520, 0, 90}}, kLoopFrames),
      aseLoopTrack({{0, 0, 170}, {0, 20, 210}, {0, -20, 180}, {0, 0, 200}}, kLoopFrames), 1.1f));
  // High over the plain behind the crows, toward the sunset.
  scene.cameras.push_back(camera(
      "Camera03", aseLoopTrack({{950, 320, 520}, {700, -420, 460}, {1050, -60, 560}}, kLoopFrames),
      aseLoopTrack({{-300, 0, 220}, {-200, 120, 260}, {-320, -80, 200}}, kLoopFrames), 1.3f));
}

AseScene skullScene() {
  AseScene scene;
  scene.fileName = "skull.max";
  scene.comment = "AsciiExport Version  2,00 - zungen skull";
  scene.lastFrame = kLoopFrames;
  scene.materials.push_back(material("Bone", "skull_bone", 0.16f, {1, 0.93f, 0.8f}));
  scene.materials.push_back(material("Ground", "skull_ground", 0.09f, {0.95f, 0.85f, 0.75f}));
  scene.materials.push_back(material("Stone", "skull_rock", 0.16f, {1, 0.9f, 0.8f}));
  scene.materials.push_back(material("Spear", "skull_spear", 0.08f, {1, 1, 1}));
  AseMaterial feathers = material("Crow", "crow", 0.06f, {0.8f, 0.8f, 0.9f});
  feathers.twoSided = true;
  scene.materials.push_back(feathers);
  AseMaterial spark = material("Spark", "spark", 1.0f, {1, 1, 1});
  spark.ambient = {1, 1, 1};
  scene.materials.push_back(spark);
  scene.materials.push_back(material("Laser", "skull_laser", 0.0f, {1, 0.9f, 0.9f}));
  scene.materials.push_back(material("CloudsWest", "skull_clouds", 0.0f, {1, 0.92f, 0.88f}));
  scene.materials.push_back(material("CloudsEast", "skull_clouds", 0.0f, {0.55f, 0.55f, 0.75f}));
  scene.meshes.push_back(ground());
  scene.meshes.push_back(skull());
  scene.meshes.push_back(rock());
  for (int i = 0; i < 6; ++i) scene.meshes.push_back(spear(i));
  for (int i = 0; i < 3; ++i) scene.meshes.push_back(crow(i));
  addSparks(scene);
  scene.meshes.push_back(laser("laser01", eyeOf(1.0f)));
  scene.meshes.push_back(laser("laser02", eyeOf(-1.0f)));
  addClouds(scene);
  addLights(scene);
  addCameras(scene);
  return scene;
}

}  // namespace

float skullHollow(float turns, float up) {
  const float a = absf(turns);
  const float sockets = spot(a, up, 0.078f, -0.012f, 0.05f, 0.043f, 0.35f);
  // The nose: a pear, wider at its foot, between the cheekbones.
  const float width = 0.013f + 0.016f * smoothStep(-0.045f, -0.1f, up);
  const float nose = spot(a, up, 0.0f, -0.075f, width, 0.036f, 0.35f) * 0.9f;
  const float mouth = (1.0f - smoothStep(0.06f, 0.08f, a)) *
                      (1.0f - smoothStep(0.004f, 0.01f, absf(up + 0.142f))) * 0.6f;
  const float temples = spot(a, up, 0.2f, 0.01f, 0.05f, 0.06f, 0.2f) * 0.25f;
  float hollow = sockets;
  for (float h : {nose, mouth, temples})
    if (h > hollow) hollow = h;
  return hollow;
}

void addSkullScene(ShowFiles& show) {
  const std::string text = aseText(skullScene());
  show.add("data\\skull.ase", Bytes(text.begin(), text.end()));
}
