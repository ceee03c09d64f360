// The underground lake (see water_scene.h). Sections: small helpers, the cave, the water, the
// wall light and the ray, the alien, lights and emitters, cameras, the scene.
//
// Everything is in the file's axes (z up). The camera side of the lake is -y; the cave wall
// closes in on the +y side, where the water's light wavers on it. The player's fluid is pushed
// where the figure wades at grid fractions x / 200 + 0.5, so the water spans -90 to 90: the
// grid's drawn part then lies under those fractions.

#include "content/water_scene.h"

#include <initializer_list>
#include <vector>

#include "content/ase_writer.h"
#include "content/shapes.h"
#include "content/texture_gen.h"

namespace {

// ---- small helpers ----------------------------------------------------------------------------

constexpr int kLoopFrames = 450;  // 15 s at 30 frames a second: every track's loop
constexpr float kWaterHalf = 90.0f;
constexpr float kPoolFloor = -112.0f;

enum Material { kWater, kRock, kSkin, kGlow, kRay, kWall };

// A smooth path through the points (Catmull-Rom, the ends held), t = 0..1.
std::function<AseVec3(float)> pathThrough(std::vector<AseVec3> points) {
  return [points](float t) {
    const float x = clamp01(t) * static_cast<float>(points.size() - 1);
    auto i = static_cast<std::size_t>(x);
    if (i + 1 >= points.size()) i = points.size() - 2;
    const float u = x - static_cast<float>(i);
    const AseVec3 p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1];
    const AseVec3 p3 = points[i + 2 < points.size() ? i + 2 : i + 1];
    const float u2 = u * u, u3 = u2 * u;
    const auto blend = [&](float a, float b, float c, float d) {
      return 0.5f * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 +
                     (-a + 3 * b - 3 * c + d) * u3);
    };
    return AseVec3{blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y),
                   blend(p0.z, p1.z, p2.z, p3.z)};
  };
}

// The scene takes all ambient light away; the materials have none either.
AseMaterial material(const char* name, const char* bitmap, AseVec3 diffuse) {
  return aseMatte(name, std::string("C:\\zun\\maps\\") + bitmap + ".jpg", {0, 0, 0}, diffuse);
}

// ---- the cave ---------------------------------------------------------------------------------

// The cave floor around the pool: a polar grid, dense near the pool, that falls into the basin
// and rises into rubble further out.
AseMesh caveFloor() {
  AseMesh m = aseSurface(
      "CaveFloor", 72, 28,
      [](float u, float v) {
        const float r = 720.0f * v * v * (0.6f + 0.4f * v) + 0.001f;
        const float x = r * cosTurns(-u), y = r * sinTurns(-u);
        const float shore = smoothStep(48.0f, 86.0f, r);
        const float rubble = (fractalNoise(x / 90.0f + 40, y / 90.0f + 40, 64, 4, 31U) - 0.45f) *
                             70.0f * smoothStep(110.0f, 260.0f, r);
        const float pebbles = (valueNoise(x / 14.0f + 9, y / 14.0f + 9, 256, 33U) - 0.5f) * 5.0f;
        return AseVec3{x, y, kPoolFloor + 134.0f * shore + rubble + pebbles};
      },
      true, false);
  m.position = {};
  asePlanarMap(m, 170.0f);
  m.material = kRock;
  return m;
}

// Distance of the wall's foot from the pool's centre: close behind the pool (+y), far away in
// front of the cameras.
float wallFoot(float turns) {
  const float s = sinTurns(turns);
  return 620.0f - 420.0f * (s > 0 ? s * s : 0.0f);
}

// The wall and the vault, faces turned inward, with a hole over the pool through which the ray
// comes down. Rock bulges only outward near the lit part of the wall, so that the light on the
// wall stays in front of it.
AseMesh caveWall() {
  AseMesh m = aseSurface(
      "CaveWall", 72, 22,
      [](float u, float v) {
        const float turns = -u;
        const float quarter = 0.25f * v;  // a quarter ellipse from the foot to the hole
        const float foot = wallFoot(turns);
        const float r0 = 85.0f + (foot - 85.0f) * cosTurns(quarter);
        const float z = -30.0f + 560.0f * sinTurns(quarter);
        const float x0 = r0 * cosTurns(turns), y0 = r0 * sinTurns(turns);
        const float n = fractalNoise(x0 / 110.0f + 70, (y0 + z) / 110.0f + 70, 64, 4, 41U);
        const float bulge = (n - 0.5f) * 90.0f * (1.0f - smoothStep(0.75f, 1.0f, v));
        const float r = r0 + (y0 > 120.0f ? (bulge > 0 ? bulge : 0.0f) * 0.5f + 18.0f : bulge);
        return AseVec3{r * cosTurns(turns), r * sinTurns(turns), z};
      },
      true, false);
  m.position = {};
  aseRemapTexture(m, [&m](int vertex, AseVec3 uv) {
    const AseVec3 p = m.vertices[static_cast<std::size_t>(vertex)];
    return AseVec3{uv.x * 12.0f, p.z / 170.0f, 0};
  });
  m.material = kWall;
  return m;
}

// ---- the water, the wall light and the ray ----------------------------------------------------

// Only its extent matters: the player turns it into the fluid grid. Its scale track flattens
// the waves, whose heights the fluid gives in thousands of units.
AseMesh water() {
  AseMesh m = asePlane("Water", 2 * kWaterHalf, 2 * kWaterHalf, 4, 4);
  m.position = {};
  m.material = kWater;
  m.tracks.push_back(
      {AseTrackType::scale, true, {{0, {1, 1, 0.05f}, 0}, {kLoopFrames, {1, 1, 0.05f}, 0}}});
  return m;
}

// An arc of the wall behind the pool where the water's light plays; its texture coordinates
// keep inside the picture's glow so that the waves of the player never reach its edges.
AseMesh lightPlane() {
  AseMesh m = aseSurface("LightPlane", 28, 10, [](float u, float v) {
    const float turns = 0.43f - 0.36f * u;
    const float r = wallFoot(turns) - 22.0f;
    return AseVec3{r * cosTurns(turns), r * sinTurns(turns), -8.0f + 250.0f * v};
  });
  aseRemapTexture(m, [](int, AseVec3 uv) {
    return AseVec3{0.2f + 0.6f * uv.x, 0.2f + 0.6f * uv.y, 0};
  });
  m.material = kGlow;
  return m;
}

// A cone of light from far above the vault down into the water, its pivot on the water at the
// centre, where the player's hand-made narrowing leaves it. Its texture runs along it at about
// the speed of the flares that fall down it.
AseMesh ray() {
  AseMesh m = aseTube("RayBlue", 62.0f, 26.0f, 1000.0f, 24, 8);
  aseMove(m, {0, 0, -50});
  m.position = {};
  aseRemapTexture(m, [](int, AseVec3 uv) { return AseVec3{uv.x * 3.0f, uv.y * 5.0f, 0}; });
  m.material = kRay;
  return m;
}

// ---- the alien --------------------------------------------------------------------------------

// The body is built standing at the pool's centre, facing -y, its hips at kBuiltHips; then it
// is scaled and lowered so that it stands waist deep on the pool's floor. Its pivot is its chest,
// where the first camera looks; its bounding sphere about the pivot reaches from the feet, more
// than 100 under the water, to above 100, so it pushes its wake.
constexpr float kBuiltHips = 44.0f, kAlienScale = 0.86f, kHipsUnderWater = 10.0f;
constexpr float kAlienPivot = 60.0f;
constexpr float kSkinBottom = -114.0f, kSkinTop = 122.0f;
struct AlienParts {
  AseMesh body;
  int eyesFrom = 0, eyesTo = 0;  // the eyes' vertices
};

void addPart(AseMesh& body, const AseMesh& part) { aseMerge(body, part); }

void addLegs(AseMesh& body) {
  for (float side : {-1.0f, 1.0f}) {
    addPart(body, aseTaperedSweep(
                      "leg",
                      pathThrough({{side * 15, 4, -75},
                                   {side * 18, -9, -20},
                                   {side * 15, -2, 14},
                                   {side * 12, 2, 44}}),
                      [](float t) {
                        return aseProfile({4.0f, 6.5f, 5.0f, 4.6f, 7.5f, 9.0f, 8.0f}, t);
                      },
                      26, 9, false));
    addPart(body,
            aseTaperedSweep(
                "foot",
                pathThrough({{side * 15, 8, -74}, {side * 17, -10, -75}, {side * 19, -26, -77}}),
                [](float t) {
                  return aseProfile({4.5f, 3.5f, 0.5f}, t);
                },
                6, 6, false));
  }
}

// Pelvis to shoulders, closed at both ends, with ribs on the chest and a slight hunch.
void addTorso(AseMesh& body) {
  addPart(body, aseSurface(
                    "torso", 18, 24,
                    [](float u, float v) {
                      const float z = aseProfile({30, 38, 50, 64, 80, 96, 110, 120, 127, 131}, v);
                      float rx = aseProfile({1, 12, 14, 10, 12, 15, 19, 20, 12, 4}, v);
                      float ry = aseProfile({1, 9, 10, 7, 8, 10, 11, 10, 8, 3}, v);
                      const float front = sinTurns(-u) < 0 ? 1.0f : 0.0f;  // the -y half
                      const float ribs =
                          v > 0.35f && v < 0.8f ? 0.07f * front * cosTurns(v * 10.0f) : 0.0f;
                      rx *= 1.0f + ribs;
                      ry *= 1.0f + ribs;
                      return AseVec3{rx * cosTurns(u), ry * sinTurns(u) + 5.0f * v, z};
                    },
                    true, false));
}

// The long head, swept back, its eyes low on the front.
void addHead(AlienParts& alien) {
  AseMesh& body = alien.body;
  addPart(body, aseTaperedSweep(
                    "neck", pathThrough({{0, 6, 124}, {0, 1, 140}, {0, -5, 152}}),
                    [](float t) {
                      return aseProfile({7.5f, 5.5f, 5.0f}, t);
                    },
                    8, 8, false));
  // Jaw and face low in front, the vault swept far back over the shoulders.
  const AseVec3 front{0, -20, 143}, back{0, 58, 178};
  addPart(
      body,
      aseTaperedSweep(
          "head", pathThrough({front, {0, -8, 153}, {0, 14, 163}, {0, 36, 171}, back}),
          [](float t) {
            return aseProfile({2.0f, 8.5f, 12.0f, 14.0f, 15.5f, 15.0f, 12.5f, 8.0f, 3.0f, 0.5f}, t);
          },
          26, 12, false));
  alien.eyesFrom = static_cast<int>(body.vertices.size());
  for (float side : {-1.0f, 1.0f}) {
    AseMesh eye = aseSphere("eye", 2.4f, 4, 8, {side * 6.8f, -16.5f, 151.0f});
    addPart(body, eye);
  }
  alien.eyesTo = static_cast<int>(body.vertices.size());
}

void addArms(AseMesh& body) {
  for (float side : {-1.0f, 1.0f}) {
    const AseVec3 wrist{side * 31, -26, 26};
    addPart(body,
            aseTaperedSweep(
                "arm",
                pathThrough({{side * 17, 4, 120}, {side * 28, 0, 112}, {side * 38, -8, 74}, wrist}),
                [](float t) {
                  return aseProfile({8.0f, 7.0f, 5.5f, 4.5f, 5.0f, 4.0f, 3.2f}, t);
                },
                24, 8, false));
    for (int finger = -1; finger <= 1; ++finger) {
      const float f = static_cast<float>(finger);
      const AseVec3 knuckle{wrist.x + side * 2 * f, wrist.y - 3, wrist.z - 6};
      const AseVec3 tip{wrist.x + side * 6 * f, wrist.y - 12 - 2 * f, wrist.z - 30};
      addPart(body,
              aseTaperedSweep(
                  "finger", pathThrough({wrist, knuckle, {tip.x, tip.y + 4, tip.z + 14}, tip}),
                  [](float t) {
                    return aseProfile({2.2f, 1.8f, 1.2f, 0.2f}, t);
                  },
                  8, 5, false));
    }
  }
}

void addSpines(AseMesh& body) {
  for (int k = 0; k < 5; ++k) {
    const float z = 62.0f + 14.0f * static_cast<float>(k);
    const AseVec3 base{0, 10.0f + 0.5f * static_cast<float>(k), z};
    addPart(body,
            aseTaperedSweep(
                "spine", pathThrough({base, {0, base.y + 9, z + 5}, {0, base.y + 16, z + 13}}),
                [](float t) { return 3.2f * (1.0f - t) + 0.1f; }, 5, 6, false));
  }
}

// The shading is baked into the texture coordinates: u is the light a vertex gets from a key
// light in front and above and a cold back light from the wall, v its height, which the skin's
// ribs and blotches follow. The eyes take the picture's glowing top band.
void bakeSkin(AlienParts& alien) {
  AseMesh& body = alien.body;
  const std::vector<AseVec3> normals = aseVertexNormals(body);
  const AseVec3 key = aseNormalized({-0.5f, -0.6f, 0.62f});
  const AseVec3 back = aseNormalized({0.35f, 0.9f, 0.25f});
  aseRemapTexture(body, [&](int vertex, AseVec3) {
    const auto i = static_cast<std::size_t>(vertex);
    if (vertex >= alien.eyesFrom && vertex < alien.eyesTo) return AseVec3{0.5f, 0.95f, 0};
    const AseVec3 n = normals[i];
    const float k = aseDot(n, key), b = aseDot(n, back);
    float light = 0.1f + 0.62f * (k > 0 ? k : 0.0f) + 0.4f * (b > 0 ? b * b : 0.0f);
    const float z = body.vertices[i].z;
    light *= 0.45f + 0.55f * smoothStep(-60.0f, 8.0f, z);  // darker under the water
    const float height = (z - kSkinBottom) / (kSkinTop - kSkinBottom);
    return AseVec3{0.02f + 0.96f * clamp01(light), 0.02f + 0.82f * clamp01(height), 0};
  });
}

// Wades round the ray on a loop, turned along it: 16 steps of the loop, the position's keys
// a little off the circle and bobbing.
AseMesh alien() {
  AlienParts parts;
  parts.body.name = "WaterAlien";
  addLegs(parts.body);
  addTorso(parts.body);
  addHead(parts);
  addArms(parts.body);
  addSpines(parts.body);
  parts.body.position = {0, 0, kBuiltHips};
  aseScale(parts.body, {kAlienScale, kAlienScale, kAlienScale});
  aseMove(parts.body, {0, 0, -kBuiltHips - kHipsUnderWater});
  bakeSkin(parts);
  AseMesh m = std::move(parts.body);
  m.position = {0, 0, kAlienPivot};
  m.material = kSkin;
  constexpr int kSteps = 16;
  AseTrack position{AseTrackType::position, false, {}};
  AseTrack turn{AseTrackType::rotation, true, {}};
  for (int k = 0; k <= kSteps; ++k) {
    const float s = static_cast<float>(k % kSteps) / kSteps;
    const float r = 48.0f + 9.0f * sinTurns(2.0f * s);
    const int frame = kLoopFrames * k / kSteps;
    position.keys.push_back(
        {frame, {r * cosTurns(s), r * sinTurns(s) + 8.0f, kAlienPivot + 3.0f * sinTurns(3.0f * s)},
         0});
    // Facing -y, it first turns half round to face along the loop (+y at the start), then a
    // 16th of a turn counter-clockwise per step (the player's positive angle is clockwise).
    turn.keys.push_back({frame, {0, 0, 1}, k == 0 ? 3.1415927f : -6.2831853f / kSteps});
  }
  m.tracks.push_back(position);
  m.tracks.push_back(turn);
  return m;
}

// ---- lights and emitters -----------------------------------------------------------------------

void addLights(AseScene& scene) {
  // The cave's light, a cold glow under the vault beside the hole.
  scene.lights.push_back(aseOmni("Omni01", {-60, 70, 360}, {0.6f, 0.78f, 1.0f}, true));
  // Where the ray meets the water; it flickers when the ray opens.
  scene.lights.push_back(aseOmni("RayLight", {0, -10, 50}, {0.35f, 0.62f, 1.0f}, true));
  // Teal fill from the camera side, low.
  scene.lights.push_back(aseOmni("Omni02", {60, -700, 120}, {0.2f, 0.42f, 0.48f}, true));
  // The particles' shapes, out of sight under the floor.
  scene.lights.push_back(aseOmni("BlackParticle", {0, 0, -300}, {0.55f, 0.45f, 0.3f}, false));
  scene.lights.push_back(aseOmni("WhiteParticle", {0, 0, -300}, {0.14f, 0.27f, 0.38f}, false));
  scene.lights.push_back(aseOmni("RayParticle", {0, 0, -300}, {0.5f, 0.8f, 1.0f}, false));
}

// Four emitters under the vault, circling slowly, from which dark and light motes fall.
void addDummies(AseScene& scene) {
  const AseVec3 places[4] = {{-130, 60, 430}, {120, 110, 420}, {-60, -160, 440}, {150, -120, 410}};
  for (int i = 0; i < 4; ++i) {
    AseMesh dummy;
    dummy.name = "Dummy0" + std::to_string(i + 1);
    dummy.helper = true;
    dummy.position = places[i];
    AseTrack track{AseTrackType::position, false, {}};
    for (int k = 0; k <= 8; ++k) {
      const float s = static_cast<float>(k % 8) / 8.0f + 0.25f * static_cast<float>(i);
      track.keys.push_back(
          {kLoopFrames * k / 8,
           {places[i].x + 50 * cosTurns(s), places[i].y + 50 * sinTurns(s), places[i].z},
           0});
    }
    dummy.tracks.push_back(track);
    scene.meshes.push_back(dummy);
  }
}

// ---- cameras
// -------------------------------------------------------------------------------------

AseCamera camera(const char* name, AseVec3 target, AseTrack track, float fov) {
  AseCamera c;
  c.name = name;
  c.position = track.keys.front().value;
  c.target = target;
  c.fov = fov;
  c.farPlane = 3000.0f;
  c.tracks.push_back(std::move(track));
  return c;
}

void addCameras(AseScene& scene) {
  // The first follows the figure (the player aims it) from an arc in front of the pool, high
  // enough over the rubble of the shore on its right that it never dips under the floor.
  scene.cameras.push_back(camera(
      "Camera01", {0, 0, kAlienPivot},
      aseLoopTrack(
          {{-110, -120, 28}, {-40, -160, 36}, {60, -150, 44}, {120, -100, 42}, {20, -155, 32}},
          kLoopFrames),
      1.25f));
  // Low over the water, looking up at the figure and the ray.
  AseCamera low =
      camera("Camera02", {0, 20, 70},
             aseLoopTrack({{-170, -170, 40}, {-90, -215, 46}, {30, -225, 38}, {-60, -200, 44}},
                          kLoopFrames),
             1.3f);
  low.targetTracks.push_back(
      aseLoopTrack({{0, 20, 70}, {10, 30, 100}, {-20, 20, 85}}, kLoopFrames));
  scene.cameras.push_back(low);
  // High and wide over the near shore, the ray and the lit wall in view.
  AseCamera wide =
      camera("Camera03", {0, 40, 30},
             aseLoopTrack({{220, -330, 210}, {-30, -370, 250}, {-240, -310, 200}, {-30, -360, 230}},
                          kLoopFrames),
             1.1f);
  scene.cameras.push_back(wide);
}

AseScene waterScene() {
  AseScene scene;
  scene.fileName = "water_alien.max";
  scene.comment = "AsciiExport Version  2,00 - zungen water_alien";
  scene.lastFrame = kLoopFrames;
  scene.materials.push_back(material("Water", "water_caustics", {0.8f, 0.92f, 1.0f}));
  scene.materials.push_back(material("Rock", "water_rock", {0.5f, 0.56f, 0.66f}));
  scene.materials.push_back(material("Skin", "alien_skin", {1, 1, 1}));
  scene.materials.push_back(material("WallLight", "water_glow", {0.45f, 0.75f, 0.95f}));
  scene.materials.push_back(material("Ray", "ray_blue", {1, 1, 1}));
  scene.materials.push_back(material("Wall", "water_rock", {0.32f, 0.38f, 0.48f}));
  scene.meshes.push_back(caveFloor());
  scene.meshes.push_back(caveWall());
  scene.meshes.push_back(water());
  scene.meshes.push_back(alien());
  scene.meshes.push_back(lightPlane());
  scene.meshes.push_back(ray());
  addDummies(scene);
  addLights(scene);
  addCameras(scene);
  return scene;
}

}  // namespace

void addWaterScene(ShowFiles& show) {
  const std::string text = aseText(waterScene());
  show.add("data\\water_alien.ase", Bytes(text.begin(), text.end()));
}
