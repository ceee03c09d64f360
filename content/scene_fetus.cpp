// "data\fetus.ase": the laboratory of SceneFetus. Coordinates are the file's (z up, units of
// about 5 mm): the glass bottle stands on the table at the origin, where the scene's burst of
// glass and water starts; the table top lies at z = -50, the floor at -250. Light falls in
// through a barred window in the left wall from a glowing white box outside; an amber bulb
// swings over the table; a red beacon sits above the door in the back wall. Every track runs
// over frames 0 to 100, which the scene maps onto its play times.

#include "content/scene_fetus.h"

#include <cmath>

#include "content/shapes.h"
#include "content/texture_gen.h"
#include "content/tracks.h"

namespace {

constexpr int kFrames = 100;

enum Material : int {
  kTiles, kFloor, kTable, kRust, kSkin, kEye, kGlass, kRubber, kPhone, kDoor, kXray, kPlastic,
  kAshtray, kWhiteGlow, kBulb, kAlarmRed, kCorridor, kEmber, kShade, kCeiling, kShard, kJar,
  kMaterialCount
};

AseMaterial material(const char* name, const char* bitmap, AseVec3 diffuse, float shine = 0.1f,
                     float shineStrength = 0.1f) {
  AseMaterial m;
  m.name = name;
  m.ambient = {0, 0, 0};
  m.diffuse = diffuse;
  m.specular = {0.6f, 0.6f, 0.6f};
  m.shine = shine;
  m.shineStrength = shineStrength;
  if (bitmap) m.bitmap = std::string("C:\\lab\\maps\\") + bitmap + ".jpg";
  return m;
}

std::vector<AseMaterial> materials() {
  std::vector<AseMaterial> list(kMaterialCount);
  list[kTiles] = material("Tiles", "lab_tiles", {0.62f, 0.68f, 0.6f});
  list[kFloor] = material("Floor", "lab_floor", {0.9f, 0.9f, 0.9f});
  list[kTable] = material("Table", "lab_table", {1, 1, 1});
  list[kRust] = material("Rust", "lab_rust", {0.8f, 0.8f, 0.8f}, 0.3f, 0.4f);
  list[kSkin] = material("Skin", "fetus_skin", {1, 0.95f, 0.9f}, 0.25f, 0.6f);
  list[kSkin].specular = {0.5f, 0.45f, 0.4f};
  list[kEye] = material("Eye", "fetus_eye", {1, 1, 1});
  list[kGlass] = material("Glass", "chrome", {0.5f, 0.72f, 0.55f}, 0.8f, 0.9f);
  list[kGlass].spherical = true;
  list[kGlass].twoSided = true;
  list[kGlass].specular = {1, 1, 1};
  list[kRubber] = material("Rubber", "lab_rubber", {0.9f, 0.85f, 0.8f}, 0.35f, 0.7f);
  list[kPhone] = material("Bakelite", "lab_phone", {1, 1, 1});
  list[kDoor] = material("Door", "lab_door", {0.85f, 0.9f, 0.85f}, 0.2f, 0.3f);
  list[kXray] = material("XRay", "lab_xray", {1, 1, 1});
  list[kXray].transparency = 0.1f;
  list[kPlastic] = material("Plastic", "lab_plastic", {0.9f, 1, 1}, 0.5f, 0.8f);
  list[kAshtray] = material("Ashtray", "lab_ashtray", {1, 1, 1}, 0.4f, 0.7f);
  list[kWhiteGlow] = material("WindowGlow", nullptr, {0.86f, 0.96f, 0.8f});
  list[kBulb] = material("Bulb", nullptr, {1, 0.9f, 0.6f});
  list[kBulb].ambient = {1.0f, 0.78f, 0.45f};
  list[kAlarmRed] = material("AlarmGlass", nullptr, {0.9f, 0.08f, 0.04f}, 0.6f, 0.9f);
  list[kAlarmRed].ambient = {0.3f, 0.02f, 0.0f};
  list[kCorridor] = material("Corridor", "lab_tiles", {0.3f, 0.5f, 0.3f});
  list[kCorridor].ambient = {0.3f, 0.5f, 0.3f};
  list[kEmber] = material("Ember", nullptr, {1, 0.4f, 0.1f});
  list[kEmber].ambient = {1.0f, 0.35f, 0.05f};
  list[kCeiling] = material("Ceiling", "lab_tiles", {0.32f, 0.34f, 0.3f});
  list[kShard] = material("Shard", "lab_glint", {0.85f, 1, 0.9f}, 0.9f, 0.9f);
  list[kShard].spherical = true;
  list[kShard].twoSided = true;
  list[kShard].specular = {1, 1, 1};
  list[kJar] = material("JarGlass", nullptr, {0.45f, 0.6f, 0.35f}, 0.7f, 0.9f);
  list[kJar].transparency = 0.55f;
  list[kJar].specular = {1, 1, 1};
  list[kShade] = list[kRust];
  list[kShade].name = "Shade";
  list[kShade].twoSided = true;
  return list;
}

// ---- room ------------------------------------------------------------------------------------

// A flat grid from `origin` along the two edges, facing uEdge x vEdge. With tile > 0 the
// texture repeats every `tile` units, counted from `offset` (so that pieces of one wall line up).
AseMesh panel(const std::string& name, AseVec3 origin, AseVec3 uEdge, AseVec3 vEdge, int columns,
              int rows, float tile = 0.0f, float uOffset = 0.0f, float vOffset = 0.0f) {
  AseMesh m = aseSurface(name, columns, rows, [&](float u, float v) {
    return aseAdd(origin, aseAdd(aseMul(uEdge, u), aseMul(vEdge, v)));
  });
  if (tile > 0.0f)
    aseMapTexture(m, uOffset / tile, vOffset / tile, aseLength(uEdge) / tile,
                  aseLength(vEdge) / tile);
  return m;
}

struct Opening {
  float u0, v0, u1, v1;  // along the wall's two directions, from its origin
};

// A wall of width x height with a rectangular opening, as up to four panels around it. The
// directions are unit vectors; the wall faces u x v.
AseMesh wallAround(const std::string& name, AseVec3 origin, AseVec3 u, AseVec3 v, float width,
                   float height, Opening hole) {
  constexpr float kTile = 100.0f, kCell = 60.0f;
  AseMesh wall;
  wall.name = name;
  const auto piece = [&](float a0, float b0, float a1, float b1) {
    if (a1 - a0 < 0.5f || b1 - b0 < 0.5f) return;
    const int columns = static_cast<int>((a1 - a0) / kCell) + 1;
    const int rows = static_cast<int>((b1 - b0) / kCell) + 1;
    AseMesh p = panel(name, aseAdd(origin, aseAdd(aseMul(u, a0), aseMul(v, b0))),
                      aseMul(u, a1 - a0), aseMul(v, b1 - b0), columns, rows, kTile, a0, b0);
    aseMerge(wall, p);
  };
  piece(0, 0, width, hole.v0);
  piece(0, hole.v1, width, height);
  piece(0, hole.v0, hole.u0, hole.v1);
  piece(hole.u1, hole.v0, width, hole.v1);
  wall.position = aseAdd(origin, aseAdd(aseMul(u, width * 0.5f), aseMul(v, height * 0.5f)));
  return wall;
}

constexpr float kFloorZ = -250, kCeilingZ = 250;
constexpr float kLeftX = -450, kRightX = 450, kBackY = 450, kFrontY = -500;
constexpr Opening kWindow{480, 350, 560, 430};  // y 20 +- 40, z 140 +- 40 on the left wall
constexpr Opening kDoorway{550, 0, 750, 420};   // x 100 to 300, z -250 to 170 on the back wall

void addRoom(AseScene& scene) {
  const float width = kRightX - kLeftX, depth = kBackY - kFrontY, height = kCeilingZ - kFloorZ;
  aseAddMesh(scene,
             panel("Floor", {kLeftX, kFrontY, kFloorZ}, {width, 0, 0}, {0, depth, 0}, 14, 14, 100),
             kFloor);
  aseAddMesh(
      scene,
      panel("Ceiling", {kLeftX, kBackY, kCeilingZ}, {width, 0, 0}, {0, -depth, 0}, 10, 10, 100),
      kCeiling);
  aseAddMesh(scene,
             wallAround("WallLeft", {kLeftX, kFrontY, kFloorZ}, {0, 1, 0}, {0, 0, 1}, depth, height,
                        kWindow),
             kTiles);
  aseAddMesh(scene,
             wallAround("WallRight", {kRightX, kBackY, kFloorZ}, {0, -1, 0}, {0, 0, 1}, depth,
                        height, {0, 0, 0, 0}),
             kTiles);
  aseAddMesh(scene,
             wallAround("WallBack", {kLeftX, kBackY, kFloorZ}, {1, 0, 0}, {0, 0, 1}, width, height,
                        kDoorway),
             kTiles);
  aseAddMesh(scene,
             wallAround("WallFront", {kRightX, kFrontY, kFloorZ}, {-1, 0, 0}, {0, 0, 1}, width,
                        height, {0, 0, 0, 0}),
             kTiles);
}

AseMesh box(const std::string& name, AseVec3 centre, AseVec3 size) {
  return aseBox(name, size.x, size.y, size.z, centre);
}

// The barred window, the white box glowing behind it, the door with its frame and the green
// corridor beyond, the beacon above the door and the X-ray light box.
void addWindowAndDoor(AseScene& scene) {
  AseMesh bars = box("WindowBars", {kLeftX - 2, 7, 140}, {8, 5, 80});
  aseMerge(bars, box("", {kLeftX - 2, 33, 140}, {8, 5, 80}));
  aseMerge(bars, box("", {kLeftX - 2, 20, 140}, {8, 80, 5}));
  aseMerge(bars, box("", {kLeftX - 2, 20, 100}, {14, 92, 8}));
  aseMerge(bars, box("", {kLeftX - 2, 20, 180}, {14, 92, 8}));
  aseAddMesh(scene, bars, kRust);
  aseAddMesh(scene, box("WhiteBox", {-800, 20, 140}, {20, 600, 600}), kWhiteGlow);

  AseMesh frame = box("DoorFrame", {95, kBackY, -40}, {10, 16, 425});
  aseMerge(frame, box("", {305, kBackY, -40}, {10, 16, 425}));
  aseMerge(frame, box("", {200, kBackY, 175}, {220, 16, 10}));
  aseAddMesh(scene, frame, kRust);
  // The door hangs on its hinge at x = 100: the pivot, about which its track turns it.
  AseMesh door = panel("door", {100, kBackY - 4, kFloorZ}, {200, 0, 0}, {0, 0, 420}, 2, 4);
  aseMerge(door, panel("", {300, kBackY + 4, kFloorZ}, {-200, 0, 0}, {0, 0, 420}, 2, 4));
  AseMesh edge = panel("", {300, kBackY - 4, kFloorZ}, {0, 8, 0}, {0, 0, 420}, 1, 4);
  aseMapTexture(edge, 0, 0, 0.02f, 1);
  aseMerge(door, edge);
  door.position = {100, kBackY, -40};
  door.tracks.push_back(sampleTurn({0, 0, 1}, kFrames, 20,
                                   [](float f) { return 1.75f * smoothStep(0.0f, 1.0f, f); }));
  aseAddMesh(scene, door, kDoor);

  const float corridorEnd = kBackY + 320;
  AseMesh corridor = panel("Corridor", {100, kBackY, kFloorZ}, {0, 320, 0}, {0, 0, 420}, 4, 4, 100);
  aseMerge(corridor, panel("", {300, corridorEnd, kFloorZ}, {0, -320, 0}, {0, 0, 420}, 4, 4, 100));
  aseMerge(corridor, panel("", {100, kBackY, kFloorZ}, {200, 0, 0}, {0, 320, 0}, 3, 4, 100));
  aseMerge(corridor, panel("", {100, corridorEnd, kFloorZ}, {200, 0, 0}, {0, 0, 420}, 3, 4, 100));
  aseMerge(corridor, panel("", {100, corridorEnd, 170}, {200, 0, 0}, {0, -320, 0}, 3, 4, 100));
  aseAddMesh(scene, corridor, kCorridor);

  // A dome along -y out of the wall.
  const AseVec3 beacon{200, kBackY - 2, 215};
  AseMesh dome = aseSurface("AlarmDome", 16, 6, [&](float u, float v) {
    const float side = 16.0f * sinTurns(v * 0.25f), out = 16.0f * cosTurns(v * 0.25f);
    return aseAdd(beacon, {side * cosTurns(-u), -out, side * sinTurns(-u)});
  });
  aseAddMesh(scene, dome, kAlarmRed);
  aseAddMesh(scene, box("AlarmBase", {200, kBackY - 1, 215}, {44, 4, 44}), kRust);

  aseAddMesh(scene, panel("rectangle01", {-330, kBackY - 6, -10}, {200, 0, 0}, {0, 0, 150}, 2, 2),
             kXray);
  aseAddMesh(scene, box("LightBoxFrame", {-230, kBackY - 2, 65}, {216, 6, 166}), kRust);
}

// ---- the table and what stands on it -------------------------------------------------------

constexpr float kTableZ = -50;

void addTable(AseScene& scene) {
  aseAddMesh(scene, panel("TableTop", {-220, -120, kTableZ}, {440, 0, 0}, {0, 240, 0}, 8, 4),
             kTable);
  AseMesh frame = box("TableFrame", {0, 0, kTableZ - 7}, {444, 244, 12});
  for (float x : {-205.0f, 205.0f})
    for (float y : {-105.0f, 105.0f}) aseMerge(frame, box("", {x, y, -152}, {12, 12, 196}));
  aseMerge(frame, box("", {0, 105, -200}, {400, 8, 8}));
  aseAddMesh(scene, frame, kRust);

  AseMesh tank = aseLathe(
      "Tank", {{0, kFloorZ}, {30, kFloorZ}, {30, 40}, {24, 55}, {8, 62}, {8, 70}, {0, 70}}, 20);
  aseMove(tank, {310, 150, 0});
  AseMesh wheel = aseTorus("", 9, 1.6f, 16, 6);
  aseMove(wheel, {310, 150, 73});
  aseMerge(tank, wheel);
  aseAddMesh(scene, tank, kRust);
}

// The bottle's wall: a wide jar with a shoulder, a neck and a lip, open at the top.
AseMesh bottle() {
  return aseLathe("bottle",
                  {{0, -50},
                   {36, -50},
                   {39, -47},
                   {40, -40},
                   {40, 14},
                   {36, 24},
                   {26, 32},
                   {21, 36},
                   {21, 43},
                   {24, 45},
                   {24, 47},
                   {20, 47}},
                  32);
}

// The hose from the tank's valve over the table into the bottle's stopper, relaxed (0) and
// rearing up (1). Both shapes share their ends and their topology, so the scene can blend them.
std::vector<AseVec3> hoseCourse(float rear) {
  const auto lift = [rear](AseVec3 p, AseVec3 up) { return aseAdd(p, aseMul(up, rear)); };
  return {{300, 150, 64},
          {270, 145, 50},
          {240, 122, 2},
          {216, 104, -40},
          lift({172, 94, -45}, {-6, -25, 30}),
          lift({112, 112, -45}, {0, 30, 55}),
          lift({62, 92, -45}, {10, -30, 38}),
          lift({36, 58, -45}, {14, 6, 22}),
          lift({22, 42, -8}, {8, 14, 6}),
          {9, 22, 36},
          {3, 7, 60},
          {0, 0, 50}};
}

AseMesh hose(const std::string& name, float rear) {
  AseMesh m = aseSweep(name, asePath(hoseCourse(rear)), 5.0f, 72, 8, false);
  aseMapTexture(m, 0, 0, 30, 1);  // the ribs repeat along the hose
  return m;
}

void addBottleAndHose(AseScene& scene) {
  aseAddMesh(scene, aseLathe("Stopper", {{18, 38}, {21, 44}, {21, 52}, {0, 52}}, 16), kRubber);
  aseAddMesh(scene, hose("Hose", 0), kRubber);
  aseAddMesh(scene, hose("hose01", 0), kRubber);
  aseAddMesh(scene, hose("hose02", 1), kRubber);
  aseAddMesh(scene, bottle(), kGlass);
}

// A limb or the body: a sweep that closes to a point where it ends.
AseMesh limb(const std::vector<AseVec3>& course, float root, float tip) {
  return aseTaperedSweep(
      "", asePath(course),
      [root, tip](float t) {
        const float taper = root + (tip - root) * t;
        return taper * std::sqrt(clamp01((1.0f - t) * 6.0f));
      },
      16, 8, false);
}

float dot3(AseVec3 a, AseVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
AseVec3 unit3(AseVec3 v) { return aseMul(v, 1.0f / aseLength(v)); }

constexpr AseVec3 kHeadCentre{0, -6, 12};
constexpr float kHeadRadius = 14.5f;
// The eyes look out of the face, a little apart and above the middle.
AseVec3 eyeDirection(float side) { return unit3({side * 0.42f, -0.86f, 0.28f}); }

// The big head, bowed over the chest: a bulging brow, sunken sockets for the eyes, a small
// nose and a receding chin.
AseMesh fetusHead() {
  AseMesh head = aseSphere("", kHeadRadius, 16, 20, kHeadCentre);
  aseDisplace(head, [](AseVec3 p) {
    const AseVec3 d = unit3(aseSub(p, kHeadCentre));
    const AseVec3 front{0, -1, 0};
    float k = 1.0f + 0.07f * smoothStep(0.2f, 0.8f, d.z) * smoothStep(-0.3f, 0.5f, -d.y);
    for (float side : {-1.0f, 1.0f})
      k -= 0.14f * smoothStep(0.93f, 0.99f, dot3(d, eyeDirection(side)));
    k += 0.06f * smoothStep(0.96f, 0.995f, dot3(d, unit3({0, -1, 0.02f})));
    k -= 0.1f * smoothStep(0.5f, 0.9f, dot3(d, unit3({0, -0.7f, -0.7f})));
    k += 0.03f * smoothStep(0.0f, 1.0f, dot3(d, front));
    return k;
  });
  aseScale(head, {0.95f, 1.05f, 1.1f});
  return head;
}

// The curled figure, facing -y: the big head bowed over the chest, the back rounded with the
// spine showing, knees drawn up, the hands at the face, and the cord down to the bottle's
// bottom.
void addFetus(AseScene& scene) {
  const AseVec3 offset{0, 0, -6};
  AseMesh body = aseTaperedSweep(
      "fetus", asePath({{0, -1, 8}, {0, 7, -2}, {0, 8, -13}, {0, 3, -22}, {0, -5, -26}}),
      [](float t, float around) {
        const float base = 12.0f * std::sqrt(sinTurns(t * 0.5f)) + 0.5f;
        // Vertebrae along the back, which the sweep's frame puts at around 0.5.
        const float back = smoothStep(0.9f, 1.0f, -cosTurns(around));
        return base * (1.0f + 0.05f * back * (0.5f + 0.5f * sinTurns(t * 12.0f)));
      },
      28, 14, false);
  aseMerge(body, fetusHead());
  for (float side : {-1.0f, 1.0f}) {
    aseMerge(body, limb({{side * 6, -2, -20},
                         {side * 9, -12, -15},
                         {side * 9, -19, -7},
                         {side * 6, -15, -18},
                         {side * 3, -18, -24}},
                        4.8f, 1.8f));
    aseMerge(body,
             limb({{side * 8, -1, 2}, {side * 10, -9, -5}, {side * 8, -16, -3}, {side * 3, -19, 4}},
                  2.9f, 1.3f));
  }
  aseMerge(
      body,
      aseSweep(
          "",
          asePath(
              {{0, -10, -13}, {-6, -20, -20}, {-14, -18, -30}, {-10, -12, -38}, {-18, -20, -44}}),
          1.3f, 24, 6, false));
  aseMove(body, offset);
  body.position = {0, 0, -10};
  const AseVec3 pivot = body.position;
  body.tracks.push_back(sampleTurn({0, 0, 1}, kFrames, 20, [](float f) {
    return -0.7f * smoothStep(0.0f, 1.0f, f) + 0.08f * sinTurns(f * 2.0f);
  }));
  body.tracks.push_back(samplePositions(kFrames, 20, [pivot](float f) {
    return aseAdd(pivot, {0, 0, 3.0f * sinTurns(f * 3.0f)});
  }));
  aseAddMesh(scene, body, kSkin);
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    const AseVec3 at = aseAdd(kHeadCentre, aseMul(eyeDirection(side), kHeadRadius * 0.9f));
    AseMesh eye = aseSphere(i == 0 ? "eye01" : "eye02", 2.7f, 8, 12, aseAdd(offset, at));
    eye.parent = "fetus";
    aseAddMesh(scene, eye, kEye);
  }
}

// Specimens in jars on a shelf on the right wall: small curled things in the same skin,
// drawn before their jars, whose translucent glass then lies over them.
void addShelf(AseScene& scene) {
  const float shelfZ = 20, wallX = kRightX;
  AseMesh shelf = box("Shelf", {wallX - 22, 0, shelfZ - 3}, {44, 300, 6});
  aseMerge(shelf, box("", {wallX - 4, -140, shelfZ - 20}, {8, 8, 40}));
  aseMerge(shelf, box("", {wallX - 4, 140, shelfZ - 20}, {8, 8, 40}));
  aseAddMesh(scene, shelf, kRust);
  const float jarsY[3] = {-95, 0, 95};
  AseMesh specimens;
  specimens.name = "Specimens";
  for (int i = 0; i < 3; ++i) {
    const AseVec3 centre{wallX - 24, jarsY[i], shelfZ + 16};
    const float k = 0.55f + 0.1f * static_cast<float>(i);
    AseMesh thing = aseTaperedSweep(
        "",
        asePath({aseAdd(centre, aseMul({0, -2, 10}, k)), aseAdd(centre, aseMul({0, 6, 0}, k)),
                 aseAdd(centre, aseMul({0, -4, -10}, k))}),
        [k](float t) { return k * 9.0f * std::sqrt(sinTurns(t * 0.5f)) + 0.3f; }, 12, 8, false);
    aseMerge(thing, aseSphere("", 8 * k, 8, 10, aseAdd(centre, aseMul({0, -5, 12}, k))));
    aseMerge(specimens, thing);
  }
  specimens.position = {wallX - 24, 0, shelfZ + 16};
  aseAddMesh(scene, specimens, kSkin);
  AseMesh jars;
  jars.name = "Jars";
  for (float y : jarsY) {
    AseMesh jar = aseLathe("",
                           {{0, shelfZ},
                            {17, shelfZ},
                            {18, shelfZ + 30},
                            {14, shelfZ + 36},
                            {14, shelfZ + 40},
                            {0, shelfZ + 40}},
                           16);
    aseMove(jar, {wallX - 24, y, 0});
    aseMerge(jars, jar);
  }
  jars.position = {wallX - 24, 0, shelfZ + 20};
  aseAddMesh(scene, jars, kJar);
}

// A rotary telephone: a square body, the handset across its top.
void addPhone(AseScene& scene) {
  AseMesh phone = aseLathe("phone",
                           {{0, kTableZ},
                            {28, kTableZ},
                            {28, kTableZ + 4},
                            {22, kTableZ + 16},
                            {13, kTableZ + 21},
                            {0, kTableZ + 21}},
                           4);
  aseTurnZ(phone, 0.125f);
  aseScale(phone, {1, 1.25f, 1});
  const auto handsetCourse =
      asePath({{-21, 0, kTableZ + 27}, {0, 0, kTableZ + 31}, {21, 0, kTableZ + 27}});
  aseMerge(phone, aseTaperedSweep(
                      "", handsetCourse,
                      [](float t) {
                        const float d = 2.0f * t - 1.0f;
                        return 3.5f + 2.5f * d * d;
                      },
                      16, 8, false));
  for (float x : {-21.0f, 21.0f}) aseMerge(phone, aseSphere("", 6.5f, 6, 8, {x, 0, kTableZ + 26}));
  AseMesh dial = aseTorus("", 8, 1.5f, 16, 6);
  aseMove(dial, {0, -9, kTableZ + 21.5f});
  aseMerge(phone, dial);
  aseMove(phone, {-150, 55, 0});
  aseAddMesh(scene, phone, kPhone);
}

// The hand sprayer: its pivot is the nozzle's tip, where the drops come from.
void addSprayer(AseScene& scene) {
  AseMesh sprayer =
      aseLathe("HandSprayer", {{0, -42}, {9, -42}, {9.5f, -16}, {5, -11}, {4, -8}, {0, -8}}, 16);
  aseMove(sprayer, {-16, 0, 0});
  aseMerge(sprayer, box("", {-12, 0, -3}, {16, 9, 10}));
  aseMerge(sprayer, box("", {-8, 0, -11}, {3, 4, 9}));
  aseMerge(sprayer, aseSweep("", asePath({{-5, 0, -1}, {0, 0, 0}}), 1.6f, 2, 6, false));
  const auto course = [](float f) {
    return AseVec3{-86 + 8 * sinTurns(f), -42 + 10 * sinTurns(f * 2), 8 + 6 * cosTurns(f)};
  };
  aseMove(sprayer, course(0));
  sprayer.position = course(0);
  sprayer.tracks.push_back(samplePositions(kFrames, 20, course));
  aseAddMesh(scene, sprayer, kPlastic);
}

// The ashtray with a cigarette across its rim. The scene lets the smoke rise 5 units along the
// player's +z (the file's -y) from the pivot: the glowing end.
void addAshtray(AseScene& scene) {
  const AseVec3 centre{130, -50, 0};
  AseMesh tray = aseLathe("cigash",
                          {{0, kTableZ},
                           {20, kTableZ},
                           {22, kTableZ + 6},
                           {18, kTableZ + 6},
                           {14, kTableZ + 3},
                           {0, kTableZ + 3}},
                          24);
  aseMove(tray, centre);
  aseMapTexture(tray, 0, 0, 1, 0.65f);
  const AseVec3 filter{124, -22, kTableZ + 6.5f}, tip{129, -43, kTableZ + 4.5f};
  AseMesh cigarette = aseSweep("", asePath({filter, tip}), 1.6f, 8, 6, false);
  aseMapTexture(cigarette, 0, 0.72f, 1, 0.28f);
  aseMerge(tray, cigarette);
  tray.position = aseAdd(tip, {0, 5, 0});
  aseAddMesh(scene, tray, kAshtray);
  aseAddMesh(scene, aseSphere("CigEmber", 1.8f, 6, 8, tip), kEmber);
}

// ---- lamp, lights and particle shapes --------------------------------------------------------

constexpr AseVec3 kLampPivot{0, -30, kCeilingZ};
constexpr AseVec3 kBulbCentre{0, -30, 112};
constexpr float kSwing = 0.12f;  // radians

// The bulb swings once every 5 s: twice over the meshes' 10 s, once over the lights' 5 s.
float swing(float turns) { return kSwing * cosTurns(turns); }

void addLamp(AseScene& scene) {
  AseMesh shade = aseLathe("LampShade", {{38, 106}, {32, 112}, {14, 128}, {6, 140}}, 20);
  aseMove(shade, {kLampPivot.x, kLampPivot.y, 0});
  aseMerge(shade, aseSweep("", asePath({kLampPivot, {0, -30, 140}}), 0.8f, 2, 4, false));
  AseMesh bulb = aseSphere("Bulb", 7, 8, 12, kBulbCentre);
  for (AseMesh* m : {&shade, &bulb}) {
    m->position = kLampPivot;
    m->tracks.push_back(
        sampleTurn({1, 0, 0}, kFrames, 40, [](float f) { return swing(f * 2.0f); }));
  }
  aseAddMesh(scene, shade, kShade);
  aseAddMesh(scene, bulb, kBulb);
}

// Shards of glass flung out by the burst; they wait under the floor, out of sight. Sphere
// mapped, they need no texture coordinates, but they get one texture vertex per vertex: a mesh
// without texture vertices has no vertex normals in the player.
AseMesh shard(const char* name, AseVec3 a, AseVec3 b, AseVec3 c, AseVec3 d) {
  AseMesh m;
  m.name = name;
  m.vertices = {a, b, c, d};
  m.textureVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const AseVec3 centre = aseMul(aseAdd(aseAdd(a, b), aseAdd(c, d)), 0.25f);
  m.position = centre;
  for (AseTriangle f : {AseTriangle{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}}) {
    const AseVec3 p = m.vertices[static_cast<std::size_t>(f.a)];
    const AseVec3 e1 = aseSub(m.vertices[static_cast<std::size_t>(f.b)], p);
    const AseVec3 e2 = aseSub(m.vertices[static_cast<std::size_t>(f.c)], p);
    const AseVec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                    e1.x * e2.y - e1.y * e2.x};
    const AseVec3 out = aseSub(p, centre);
    if (n.x * out.x + n.y * out.y + n.z * out.z < 0) std::swap(f.b, f.c);
    m.faces.push_back(f);
    m.textureFaces.push_back(f);
  }
  return m;
}

constexpr float kHidden = -400;  // below the floor

void addShards(AseScene& scene) {
  aseAddMesh(scene,
             shard("glassParticle01", {0, 0, kHidden}, {9, 1, kHidden + 1}, {3, 8, kHidden},
                   {4, 3, kHidden + 1.5f}),
             kShard);
  aseAddMesh(scene,
             shard("glassParticle02", {30, 0, kHidden}, {36, 2, kHidden}, {31, 4, kHidden + 11},
                   {33, 2, kHidden + 4}),
             kShard);
  aseAddMesh(scene,
             shard("glassParticle03", {60, 0, kHidden}, {65, 5, kHidden}, {70, -1, kHidden + 1},
                   {64, 1, kHidden + 3}),
             kShard);
}

void addLights(AseScene& scene) {
  AseLight beam;
  beam.name = "VolumLight";
  beam.spot = true;
  beam.on = false;
  beam.position = {-700, 40, 230};
  beam.target = {0, 0, -10};
  beam.color = {1, 1, 0.85f};
  beam.falloff = 15;  // a narrow beam: it is drawn in some dozens of additive layers
  scene.lights.push_back(beam);

  AseLight bulb = aseOmni("Omni01", turnedPoint(kBulbCentre, kLampPivot, {1, 0, 0}, swing(0)),
                          {1.0f, 0.7f, 0.38f});
  bulb.intensity = 0.85f;
  bulb.tracks.push_back(samplePositions(kFrames, 40, [](float f) {
    return turnedPoint(kBulbCentre, kLampPivot, {1, 0, 0}, swing(f));
  }));
  scene.lights.push_back(bulb);
  AseLight fill = aseOmni("Omni02", {-380, 20, 140}, {0.3f, 0.42f, 0.3f});
  fill.intensity = 0.8f;
  scene.lights.push_back(fill);
  scene.lights.push_back(aseOmni("HandLight", {-100, -72, 30}, {0.75f, 0.95f, 1.0f}, true));

  // The beacon turns: its light circles out in the room in front of the dome, so that its red
  // sweeps over the walls rather than grazing the one it hangs on.
  const auto beacon = [](float f) {
    return AseVec3{150 + 90 * cosTurns(f), 230 + 90 * sinTurns(f), 190};
  };
  AseLight alarm = aseOmni("AlarmLight", beacon(0), {1.0f, 0.1f, 0.04f}, true);
  alarm.tracks.push_back(samplePositions(kFrames, 20, beacon));
  scene.lights.push_back(alarm);

  scene.lights.push_back(aseOmni("WaterParticle", {0, 100, kHidden}, {0.7f, 0.88f, 1.0f}, false));
  const char* const smoke[4] = {"smokeParticle01", "smokeParticle02", "smokeParticle03",
                                "smokeParticle04"};
  for (int i = 0; i < 4; ++i)
    scene.lights.push_back(aseOmni(smoke[i], {20.0f * static_cast<float>(i), 150, kHidden},
                                   {0.85f, 0.9f, 1.0f}, false));
}

// ---- cameras ---------------------------------------------------------------------------------

void addCameras(AseScene& scene) {
  constexpr float kFar = 1500;
  scene.cameras.push_back(aseFlight(
      "Wide", 62, kFar, kFrames, 40,
      [](float f) {
        const float a = -0.03f + 0.05f * sinTurns(f);
        return AseVec3{330 * sinTurns(a), -330 * cosTurns(a), 55 + 20 * sinTurns(f * 2)};
      },
      [](float) {
        return AseVec3{0, 30, -15};
      }));
  scene.cameras.push_back(aseFlight(
      "Bottle", 52, kFar, kFrames, 40,
      [](float f) {
        return AseVec3{-35 + 25 * sinTurns(f), -125 + 10 * cosTurns(f), 10 + 6 * sinTurns(f * 2)};
      },
      [](float f) {
        return AseVec3{0, 0, -6 + 2 * sinTurns(f)};
      }));
  scene.cameras.push_back(aseFlight(
      "Beam", 70, kFar, kFrames, 40,
      [](float f) {
        return AseVec3{330 + 20 * sinTurns(f), -300, 25 + 15 * cosTurns(f)};
      },
      [](float) {
        return AseVec3{-260, 30, 40};
      }));
  scene.cameras.push_back(aseFlight(
      "Door", 60, kFar, kFrames, 40,
      [](float f) {
        return AseVec3{-150 + 30 * sinTurns(f), -330, 30};
      },
      [](float) {
        return AseVec3{170, 440, 40};
      }));
  scene.cameras.push_back(aseFlight(
      "Table", 58, kFar, kFrames, 40,
      [](float f) {
        return AseVec3{250, -110 + 30 * sinTurns(f), -25 + 8 * cosTurns(f)};
      },
      [](float) {
        return AseVec3{-30, 20, -35};
      }));
}

AseScene fetusScene() {
  AseScene scene;
  scene.fileName = "fetus.max";
  scene.comment = "AsciiExport Version  2,00 - zungen laboratory";
  scene.lastFrame = kFrames;
  scene.materials = materials();
  addRoom(scene);
  addWindowAndDoor(scene);
  addTable(scene);
  addBottleAndHose(scene);
  addFetus(scene);
  addShelf(scene);
  addPhone(scene);
  addSprayer(scene);
  addAshtray(scene);
  addLamp(scene);
  addShards(scene);
  addLights(scene);
  addCameras(scene);
  return scene;
}

}  // namespace

void addFetusScene(ShowFiles& show) {
  const std::string text = aseText(fetusScene());
  show.add("data\\fetus.ase", Bytes(text.begin(), text.end()));
  addFetusTextures(show);
  show.preloadTexture("data\\flare_normal", false);  // the water drops' flare
}
