// "data\monster.ase": a ridged, glistening creature crouched on a rock that floats under an
// alien sky, two chrome spheres circling it, and one camera flight that swoops in from afar
// and ends at its head. Coordinates are the file's (z up); the rock's top lies at z = 0. The
// meshes' tracks loop over frames 0 to 100 (10 s), the camera's and lights' play once (20 s).

#include "content/scene_alien.h"

#include <cmath>

#include "content/shapes.h"
#include "content/show_textures.h"
#include "content/sky_box.h"
#include "content/texture_gen.h"
#include "content/tracks.h"

namespace {

// Builds the monster scene, its textures and its sky from formulas. alienScene hands one AseScene
// through the add functions, which sweep, lathe and merge shapes into meshes and give the moving
// ones tracks sampled over kFrames; addAlienScene turns the result into text and adds it with the
// painted pictures. Courses and positions are modelled in scene coordinates, so a part that turns
// also sets its position to the joint. The sky functions work apart from the scene, on view
// directions with y up instead of z.
constexpr int kFrames = 100;

// The values index the material list and are also the numbers given to aseAddMesh, so the order
// ties both together; kMaterialCount must stay last because it sizes the list.
enum Material : int { kSkin, kRock, kChrome, kEyes, kMaterialCount };

std::vector<AseMaterial> materials() {
  std::vector<AseMaterial> list(kMaterialCount);
  list[kSkin].name = "AlienSkin";
  list[kSkin].ambient = {0.02f, 0.0f, 0.04f};
  list[kSkin].diffuse = {0.9f, 0.9f, 0.9f};
  list[kSkin].shine = 0.45f;
  list[kSkin].shineStrength = 0.9f;
  // The file name matches the texture that addAlienScene adds as data\monster_skin; the rock's
  // bitmap follows the same pattern.
  list[kSkin].bitmap = "D:\\creature\\maps\\monster_skin.jpg";
  list[kRock].name = "Rock";
  list[kRock].ambient = {0.0f, 0.0f, 0.02f};
  list[kRock].diffuse = {0.55f, 0.52f, 0.6f};
  list[kRock].shine = 0.05f;
  list[kRock].bitmap = "D:\\creature\\maps\\monster_rock.jpg";
  list[kChrome].name = "Chrome";
  list[kChrome].ambient = {0.1f, 0.1f, 0.1f};
  list[kChrome].diffuse = {1, 1, 1};
  list[kChrome].shine = 0.9f;
  list[kChrome].bitmap = "D:\\creature\\maps\\chrome.jpg";
  list[kChrome].spherical = true;
  list[kEyes].name = "Eyes";
  list[kEyes].ambient = {0.5f, 1.0f, 0.4f};
  list[kEyes].diffuse = {0.6f, 1.0f, 0.5f};
  list[kEyes].shine = 0.9f;
  return list;
}

// A radius factor that swings between 1 - depth and 1 + depth, `count` times along the sweep. A
// count of 0 leaves the radius unchanged, which the spikes use.
float ribs(float t, float count, float depth) { return 1.0f + depth * sinTurns(t * count); }

// A crest along the side of a sweep that `around` 0 names, `sharpness` narrowing it.
float crest(float around, float height, float sharpness) {
  const float c = cosTurns(around);
  if (c <= 0.0f) return 1.0f;
  float k = c;
  // The loop raises the cosine to the power sharpness + 1. With sharpness 6, a cosine of 0.9 gives
  // about 0.48, so a height of 0.35 widens the radius there by about 17 percent.
  for (int i = 0; i < static_cast<int>(sharpness); ++i) k *= c;
  return 1.0f + height * k;
}

// A limb that tapers from root to tip and closes to a point.
AseMesh limb(const std::string& name, const std::vector<AseVec3>& course, float root, float tip,
             float ribCount, int segments = 28, int sides = 10) {
  return aseTaperedSweep(
      name, asePath(course),
      [=](float t, float) {
        const float taper = root + (tip - root) * t;
        // The root term stays at 1 up to t = 0.9 and then falls to 0 at the end, so the tip closes
        // in a rounded curve: at t = 0.975 half the radius is left.
        return taper * std::sqrt(clamp01((1.0f - t) * 10.0f)) * ribs(t, ribCount, 0.08f);
      },
      segments, sides, false);
}

// Small pointed things: spines, teeth, claws.
AseMesh spike(AseVec3 root, AseVec3 tip, float radius) {
  // Spikes get no name because they are merged into a named mesh, and few segments because there
  // are many of them.
  return limb("", {root, tip}, radius, radius * 0.1f, 0, 4, 6);
}

// The creature faces -y. Its body leans forward over bent legs; the long head sweeps back
// into a crest; the tail curls behind it.
void addCreature(AseScene& scene) {
  AseMesh body = aseTaperedSweep(
      "Body", asePath({{0, 14, 62}, {0, 6, 95}, {0, -6, 130}, {0, -22, 160}, {0, -34, 176}}),
      [](float t, float around) {
        const float base = 22.0f + 10.0f * sinTurns(t * 0.5f);
        return base * ribs(t, 11.0f, 0.07f) * crest(around, 0.35f, 6);
      },
      36, 16, false);
  aseMerge(body, aseSphere("", 26, 10, 14, {0, 12, 60}));
  for (int i = 0; i < 7; ++i) {
    // Seven spines from t = 0.1 to 0.82 keep clear of both ends of the back, and their height
    // value shrinks from 26 to 11 on the way up.
    const float t = 0.1f + 0.12f * static_cast<float>(i);
    const AseVec3 root = asePath({{0, 36, 64}, {0, 30, 100}, {0, 20, 135}, {0, 4, 165}})(t);
    const float height = 26.0f - 2.5f * static_cast<float>(i);
    aseMerge(body, spike(root, aseAdd(root, {0, height * 0.8f, height * 0.6f}), 5.0f));
  }
  aseAddMesh(scene, body, kSkin);

  AseMesh head = aseTaperedSweep(
      "Head", asePath({{0, -74, 170}, {0, -56, 184}, {0, -30, 196}, {0, 0, 214}, {0, 28, 236}}),
      [](float t, float around) {
        const float base = 8.0f + 14.0f * sinTurns(clamp01(t * 0.9f) * 0.5f);
        // The last eighth narrows the skull, but the 0.05 under the root keeps about a fifth of
        // the radius, so the crest ends blunt instead of in a point.
        return base * ribs(t, 9.0f, 0.05f) * crest(around, 0.45f, 10) *
               std::sqrt(clamp01((1.0f - t) * 8.0f) + 0.05f);
      },
      32, 16, false);
  // The upper teeth stand 7 units from the middle and point down, the jaw's teeth stand at 5 and
  // point up, so the rows pass each other when the mouth closes.
  for (float side : {-1.0f, 1.0f})
    for (int k = 0; k < 5; ++k) {
      const float y = -72.0f + 7.0f * static_cast<float>(k);
      aseMerge(head, spike({side * 7, y, 168}, {side * 7.5f, y - 1, 159}, 1.5f));
    }
  aseAddMesh(scene, head, kSkin);

  // The jaw hangs from a hinge under the head and snaps open now and then.
  const AseVec3 hinge{0, -34, 170};
  AseMesh jaw = aseTaperedSweep(
      "Jaw", asePath({{0, -72, 158}, {0, -54, 158}, {0, -34, 166}}),
      [](float t) { return 5.0f + 5.0f * t; }, 12, 10, false);
  for (float side : {-1.0f, 1.0f})
    for (int k = 0; k < 4; ++k) {
      const float y = -70.0f + 7.0f * static_cast<float>(k);
      aseMerge(jaw, spike({side * 5, y, 161}, {side * 5.5f, y - 1, 170}, 1.4f));
    }
  // The turn goes about this point, where the thick end of the jaw sits. Its teeth are merged in
  // beforehand so that they swing along.
  jaw.position = hinge;
  jaw.tracks.push_back(sampleTurn({1, 0, 0}, kFrames, 20, [](float f) {
    // The second step has its limits reversed and falls. In the 10 s loop the jaw starts to open
    // at 5.5 s, is wide open from 6.5 to 8 s and shut from 9.5 s; it is shut at both ends of the
    // loop, so the repeat does not show.
    const float snap = smoothStep(0.55f, 0.65f, f) * smoothStep(0.95f, 0.8f, f);
    return -0.35f * snap;
  }));
  aseAddMesh(scene, jaw, kSkin);

  AseMesh eyes = aseSphere("Eyes", 3.0f, 6, 8, {-15, -54, 184});
  aseMerge(eyes, aseSphere("", 3.0f, 6, 8, {15, -54, 184}));
  aseMerge(eyes, aseSphere("", 2.0f, 6, 8, {-16, -44, 191}));
  aseMerge(eyes, aseSphere("", 2.0f, 6, 8, {16, -44, 191}));
  aseAddMesh(scene, eyes, kEyes);

  // The legs have no track, so both share one mesh; their courses mirror each other in x and must
  // be changed together.
  AseMesh legs =
      limb("Legs", {{-24, 12, 66}, {-44, -20, 40}, {-38, 14, 14}, {-40, -16, 2}, {-42, -34, 0}}, 15,
           5, 8);
  aseMerge(legs, limb("", {{24, 12, 66}, {44, -20, 40}, {38, 14, 14}, {40, -16, 2}, {42, -34, 0}},
                      15, 5, 8));
  aseAddMesh(scene, legs, kSkin);

  // The arms reach forward and sway, each about its shoulder.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    const AseVec3 shoulder{side * 24, -14, 150};
    AseMesh arm = limb(i == 0 ? "ArmLeft" : "ArmRight",
                       {shoulder,
                        {side * 48, -30, 128},
                        {side * 44, -70, 112},
                        {side * 30, -96, 104},
                        {side * 22, -110, 92}},
                       9, 2, 10);
    // The three claws fan out: c - 1 gives sideways offsets of -8, 0 and 8, and each claw reaches
    // 4 units lower than the one before.
    for (int c = 0; c < 3; ++c) {
      const AseVec3 hand{side * 22, -108, 94};
      aseMerge(arm, spike(hand, aseAdd(hand, {side * (c - 1.0f) * 8, -16, -10 - 4.0f * c}), 2.2f));
    }
    arm.position = shoulder;
    // About a third of a turn apart, so the arms do not move in step. One whole sine per loop
    // still brings each arm back to where it began.
    const float phase = i == 0 ? 0.0f : 0.35f;
    arm.tracks.push_back(sampleTurn({1, 0, side * 0.3f}, kFrames, 20,
                                    [phase](float f) { return 0.12f * sinTurns(f + phase); }));
    aseAddMesh(scene, arm, kSkin);
  }

  AseMesh tail =
      limb("Tail",
           {{0, 30, 60}, {0, 80, 40}, {30, 130, 18}, {80, 140, 12}, {110, 110, 20}, {100, 80, 36}},
           16, 2, 22);
  tail.position = {0, 30, 60};
  tail.tracks.push_back(
      sampleTurn({0, 0, 1}, kFrames, 20, [](float f) { return 0.18f * sinTurns(f); }));
  aseAddMesh(scene, tail, kSkin);

  // Feelers on the back that stir.
  for (int i = 0; i < 4; ++i) {
    // The lowest bit of i picks the side and i / 2 the height, giving a pair at 118 and a pair at
    // 140.
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const float up = i < 2 ? 0.0f : 22.0f;
    const AseVec3 root{side * 14, 26, 118 + up};
    AseMesh feeler = limb(std::string("Feeler0") + static_cast<char>('1' + i),
                          {root, aseAdd(root, {side * 30, 30, 40}),
                           aseAdd(root, {side * 60, 70, 50}), aseAdd(root, {side * 80, 110, 30})},
                          5, 0.5f, 14);
    feeler.position = root;
    const float phase = 0.25f * static_cast<float>(i);
    // Two whole waves per loop close the motion for any phase, and the side factor mirrors the
    // swing between left and right.
    feeler.tracks.push_back(sampleTurn({0, 1, 0}, kFrames, 20, [phase, side](float f) {
      return side * 0.25f * sinTurns(f * 2.0f + phase);
    }));
    aseAddMesh(scene, feeler, kSkin);
  }
}

// The floating rock: flat on top, tapering to a point below, its edge broken by noise.
void addRock(AseScene& scene) {
  // The outline is given as radius and height pairs, from the tip at -260 up to the middle of the
  // top. Both ends have radius 0, which closes the shape.
  AseMesh rock = aseLathe(
      "Rock",
      {{0, -260}, {30, -200}, {80, -120}, {140, -50}, {175, -12}, {180, -2}, {150, 1}, {0, 2}}, 40);
  aseDisplace(rock, [](AseVec3 p) {
    // Noise of 0.5 gives the factor 1; values on either side of it push the surface in or out by
    // up to 11 percent for noise in 0..1.
    return 1.0f + 0.22f * (fractalNoise3(p.x / 60.0f, p.y / 60.0f, p.z / 60.0f, 4, 901U) - 0.5f);
  });
  aseMapTexture(rock, 0, 0, 6, 2);
  aseAddMesh(scene, rock, kRock);
}

// One lap per loop on circles of radius 190 and 240, half a turn apart. The tilts have opposite
// signs: the first sphere swings between heights 120 and 180, the second between 40 and 140. The
// mesh is built at orbit(0), where its track starts.
void addSpheres(AseScene& scene) {
  for (int i = 0; i < 2; ++i) {
    const float radius = i == 0 ? 190.0f : 240.0f, height = i == 0 ? 150.0f : 90.0f;
    const float tilt = i == 0 ? 30.0f : -50.0f, phase = i == 0 ? 0.0f : 0.5f;
    const auto orbit = [=](float f) {
      const float a = f + phase;
      return AseVec3{radius * cosTurns(a), radius * sinTurns(a), height + tilt * sinTurns(a)};
    };
    AseMesh sphere =
        aseSphere(i == 0 ? "sphere01" : "sphere02", i == 0 ? 24.0f : 17.0f, 16, 24, orbit(0));
    sphere.tracks.push_back(samplePositions(kFrames, 40, orbit));
    aseAddMesh(scene, sphere, kChrome);
  }
}

// The key light alone moves, drifting from x = -260 to 40 while it sinks by 60. The third light
// sits below the rock's top and reaches its underside.
void addLights(AseScene& scene) {
  AseLight key = aseOmni("Omni01", {-260, -300, 360}, {0.62f, 0.38f, 0.8f});
  key.tracks.push_back(samplePositions(kFrames, 10, [](float f) {
    return AseVec3{-260 + 300 * f, -300, 360 - 60 * f};
  }));
  scene.lights.push_back(key);
  scene.lights.push_back(aseOmni("Omni02", {180, 320, 260}, {0.25f, 0.7f, 0.45f}));
  scene.lights.push_back(aseOmni("Omni03", {0, -200, -150}, {0.3f, 0.18f, 0.1f}));
}

// The flight: in from far off and high, down round the creature's side, to its face.
void addCameras(AseScene& scene) {
  const auto flight = asePath({{-150, -1300, 520},
                               {-420, -700, 300},
                               {-380, -260, 170},
                               {-180, -280, 160},
                               {-70, -230, 185}});
  const auto look = asePath({{0, 0, 80}, {0, 0, 100}, {0, -20, 140}, {0, -40, 170}, {0, -55, 182}});
  // Position and aim use the same easing, so they stay in step along their five points each,
  // starting and stopping gently: a quarter of the time covers about 16 percent of the course.
  scene.cameras.push_back(aseFlight(
      "Flight", 60, 4000, kFrames, 25,
      [flight](float f) { return flight(smoothStep(0.0f, 1.0f, f)); },
      [look](float f) { return look(smoothStep(0.0f, 1.0f, f)); }));
  // A slow arc from 0.6 to 0.9 turns that rises from 60 to 140. Halfway, at 0.75 turns, the camera
  // is at (0, -330, 100), straight in front of the creature.
  scene.cameras.push_back(aseFlight(
      "Orbit", 55, 4000, kFrames, 25,
      [](float f) {
        const float a = 0.6f + 0.3f * f;
        return AseVec3{330 * cosTurns(a), 330 * sinTurns(a), 60 + 80 * f};
      },
      [](float) {
        return AseVec3{0, -20, 130};
      }));
}

AseScene alienScene() {
  AseScene scene;
  scene.fileName = "monster.max";
  scene.comment = "AsciiExport Version  2,00 - zungen creature";
  // Must agree with the frame count that the tracks and camera flights are sampled over.
  scene.lastFrame = kFrames;
  scene.materials = materials();
  addRock(scene);
  addCreature(scene);
  addSpheres(scene);
  addLights(scene);
  addCameras(scene);
  return scene;
}

// ---- textures --------------------------------------------------------------------------------

// Glossy dark plates with lighter ridges between them and veins.
Colour skin(float u, float v) {
  const float plates = tiledNoise(u, v, 6, 4, 911U);
  const float seams = ridge(tiledNoise(u, v, 5, 3, 912U), 23);
  const float veins = ridge(tiledNoise(u + 0.5f, v, 3, 5, 913U), 46);
  Colour c = mix(Colour{0.12f, 0.1f, 0.16f}, Colour{0.3f, 0.25f, 0.32f}, plates);
  c = mix(c, Colour{0.55f, 0.6f, 0.45f}, seams * 0.8f);
  // Veins go on last and so run across both plates and seams.
  return mix(c, Colour{0.45f, 0.85f, 0.35f}, veins * 0.7f);
}

Colour rock(float u, float v) {
  const float n = tiledNoise(u, v, 4, 5, 921U);
  const float cracks = ridge(tiledNoise(u, v, 6, 3, 922U), 34);
  Colour c = mix(Colour{0.12f, 0.1f, 0.14f}, Colour{0.4f, 0.32f, 0.36f}, n);
  // The cracks have full weight, so the stone colour vanishes where they are strongest.
  return mix(c, Colour{0.05f, 0.04f, 0.06f}, cracks);
}

// A teal and violet nebula over deep indigo, stars, a pale sun and a ringed giant planet.
constexpr SkyDirection kSun{-0.55f, 0.25f, -0.8f};
// Both directions are close to unit length and should stay so: this one is scaled to place the
// planet about 10 units away, and the sun's glow expects a dot product near 1 at its centre.
constexpr SkyDirection kPlanet{0.62f, 0.28f, -0.73f};

float dot(SkyDirection a, SkyDirection b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Intersects a line of sight from the origin with a sphere and then with the plane of its ring.
// `d` must have unit length; `cover` tells how much of the sky the returned colour hides, from 0
// to 1.
Colour planet(SkyDirection d, float& cover) {
  cover = 0.0f;
  const float kDistance = 10.0f, kRadius = 2.6f;
  const SkyDirection c{kPlanet.x * kDistance, kPlanet.y * kDistance, kPlanet.z * kDistance};
  // The ring's plane, tilted: its normal.
  const SkyDirection n{0.25f, 0.95f, 0.18f};
  Colour out{0, 0, 0};
  // A negative disc means the line misses the globe. Looking straight at its centre, b is about
  // 9.98 and disc 6.76, so the surface is met at 9.98 - 2.6 = 7.38.
  const float b = dot(d, c), disc = b * b - (dot(c, c) - kRadius * kRadius);
  // Stands for no globe in the way, so that the ring test below passes beside the planet.
  float hit = 1e9f;
  if (disc > 0.0f) {
    hit = b - std::sqrt(disc);
    const SkyDirection p{d.x * hit - c.x, d.y * hit - c.y, d.z * hit - c.z};
    const SkyDirection normal{p.x / kRadius, p.y / kRadius, p.z / kRadius};
    // Lit by the sun; the night side glows faintly from the nebula.
    const float light = clamp01(dot(normal, kSun) * 0.9f + 0.1f) + 0.06f;
    // Measured along the ring's normal, so the stripes run parallel to the ring, with noise to
    // bend them.
    const float band = dot(normal, n);
    const float stripes =
        0.5f + 0.5f * sinTurns(band * 7.0f +
                               0.3f * valueNoise3(normal.x * 3, normal.y * 3, normal.z * 3, 931U));
    const Colour surface = mix(Colour{0.55f, 0.35f, 0.5f}, Colour{0.85f, 0.75f, 0.6f}, stripes);
    out = scale(surface, light);
    // Disc is 0 right at the globe's edge, so this softens the outline by a thin margin.
    cover = smoothStep(0.0f, 0.02f, disc);
  }
  const float denom = dot(d, n);
  // A line of sight nearly parallel to the ring's plane would divide by almost zero; the ring is
  // left out there.
  if (denom > 1e-4f || denom < -1e-4f) {
    const float along = dot(c, n) / denom;
    const SkyDirection q{d.x * along - c.x, d.y * along - c.y, d.z * along - c.z};
    const float r = std::sqrt(dot(q, q)) / kRadius;
    // The ring must lie ahead of the viewer and nearer than the globe's surface, which hides its
    // far part. Its width is measured in planet radii.
    if (along > 0.0f && along < hit && r > 1.35f && r < 2.3f) {
      const float bands = 0.55f + 0.45f * sinTurns(r * 6.0f) * sinTurns(r * 2.3f);
      const float alpha = 0.75f * bands * smoothStep(1.35f, 1.45f, r) * smoothStep(2.3f, 2.1f, r);
      out = mix(out, Colour{0.8f, 0.72f, 0.65f}, alpha);
      // Lays the ring over what is there already: a cover of 0.5 with alpha 0.6 gives 0.8, and a
      // full cover stays full.
      cover = cover + (1.0f - cover) * alpha;
    }
  }
  return out;
}

Colour alienSky(float x, float y, float z) {
  const SkyDirection d = unitDirection(x, y, z);
  const float up = d.y;
  Colour c =
      mix(Colour{0.08f, 0.05f, 0.16f}, Colour{0.01f, 0.01f, 0.05f}, smoothStep(-0.1f, 0.7f, up));
  if (up < -0.05f) c = mix(c, Colour{0.03f, 0.02f, 0.05f}, smoothStep(-0.05f, -0.5f, up));
  // The noise is read in three dimensions by direction, not by position in a face, so the clouds
  // run on across the edges of the sky box.
  const float cloud = fractalNoise3(d.x * 2.2f + 3, d.y * 2.2f, d.z * 2.2f, 6, 941U);
  const float veil = fractalNoise3(d.x * 1.1f, d.y * 1.1f + 7, d.z * 1.1f, 4, 942U);
  // Strongest on a tilted great circle and gone at 0.6 from its plane; the 0.35 added below leaves
  // some cloud elsewhere.
  const float band = 1.0f - smoothStep(0.0f, 0.6f, std::fabs(d.x * 0.4f + d.y * 0.8f - d.z * 0.3f));
  const float density = clamp01((cloud - 0.42f) * 2.2f) * (0.35f + band) * veil * 1.6f;
  const Ramp nebula{4,
                    {Colour{0.05f, 0.02f, 0.12f}, Colour{0.35f, 0.08f, 0.45f},
                     Colour{0.1f, 0.5f, 0.55f}, Colour{0.75f, 0.9f, 0.8f}}};
  c = add(c, scale(nebula.at(density), clamp01(density * 1.3f)));
  // Cuts the sphere of directions into small cells that share one star value. Floor keeps the
  // cells around zero as wide as the others, where a plain cast would merge two; the z cell is
  // folded into the second index, as the lattice takes two.
  const int sx = static_cast<int>(std::floor(d.x * 420.0f)),
            sy = static_cast<int>(std::floor(d.y * 420.0f));
  const float star = latticeValue(sx, sy + static_cast<int>(std::floor(d.z * 420.0f)) * 977, 943U);
  if (star > 0.9975f) c = add(c, scale(Colour{0.9f, 0.95f, 1.0f}, (star - 0.9975f) * 400.0f));
  const float sun = dot(d, kSun);
  // The argument is near 0 at the sun and grows away from it. The factor 14 makes a tight disc,
  // 2.5 a wide and fainter haze.
  c = add(c, scale(Colour{1.0f, 0.85f, 0.75f}, glowFalloff((1.0f - sun) * 14.0f) * 1.2f +
                                                   glowFalloff((1.0f - sun) * 2.5f) * 0.25f));
  float cover = 0.0f;
  const Colour p = planet(d, cover);
  // The planet is mixed in last so that it hides the stars, clouds and glow behind it.
  return mix(c, p, cover);
}

}  // namespace

void addAlienScene(ShowFiles& show) {
  const std::string text = aseText(alienScene());
  show.add("data\\monster.ase", Bytes(text.begin(), text.end()));
  addJpegTexture(show, "data\\monster_skin", paintImage(256, 256, skin));
  addJpegTexture(show, "data\\monster_rock", paintImage(256, 256, rock));
  // The sky faces share the stem of the scene file and differ by these endings.
  const std::string faces[6] = {"top", "bot", "nor", "wes", "sou", "eas"};
  addSkyBox(show, "data\\monster", faces, 512, alienSky);
}
