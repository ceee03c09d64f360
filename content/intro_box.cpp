// The opening scene (see intro_box.h). Sections: geometry building in the player's axes, the
// chest, the lid and the lock, the logo layers, lights and camera, the scene.
//
// Everything is built in the player's axes (y up, the chest's front towards +z, where the
// camera is) and turned into the file's (z up) only when written: the player reads a file
// point (x, y, z) as (x, z, -y).

#include "content/intro_box.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/texture_gen.h"

namespace {

// ---- building geometry ---------------------------------------------------------------------

using Vec = AseVec3;

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dotOf(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec crossOf(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The player's axes to the file's.
Vec toFile(Vec v) { return {v.x, -v.z, v.y}; }
Vec scaleToFile(Vec s) { return {s.x, s.z, s.y}; }

// The player's rotation about x by `angle` through `pivot`: positive angles lift what lies in
// front of the pivot (+z).
Vec turnX(Vec v, Vec pivot, float angle) {
  const float c = cosTurns(angle / 6.2831853f), s = sinTurns(angle / 6.2831853f);
  const float dy = v.y - pivot.y, dz = v.z - pivot.z;
  return {v.x, pivot.y + dy * c + dz * s, pivot.z - dy * s + dz * c};
}

// A mesh under construction, in the player's axes; faces turn counter-clockwise seen from
// outside.
struct Shape {
  std::vector<Vec> points;
  std::vector<Vec> uvs;
  std::vector<AseTriangle> faces, uvFaces;

  int point(Vec p) {
    points.push_back(p);
    return static_cast<int>(points.size()) - 1;
  }
  int uv(float u, float v) {
    uvs.push_back({u, v, 0});
    return static_cast<int>(uvs.size()) - 1;
  }
  // Turned so that its normal points along `outward`.
  void triangle(AseTriangle v, AseTriangle t, Vec outward) {
    const Vec n = crossOf(points[v.b] - points[v.a], points[v.c] - points[v.a]);
    if (dotOf(n, outward) < 0) {
      std::swap(v.b, v.c);
      std::swap(t.b, t.c);
    }
    faces.push_back(v);
    uvFaces.push_back(t);
  }
  // Four corners in order around the quad, with their own vertices: a hard edge all round.
  void quad(const Vec (&p)[4], const float (&uv)[4][2], Vec outward) {
    int v[4], t[4];
    for (int i = 0; i < 4; ++i) {
      v[i] = point(p[i]);
      t[i] = this->uv(uv[i][0], uv[i][1]);
    }
    triangle({v[0], v[1], v[2]}, {t[0], t[1], t[2]}, outward);
    triangle({v[0], v[2], v[3]}, {t[0], t[2], t[3]}, outward);
  }
  void transform(Vec (*f)(Vec, Vec, float), Vec pivot, float angle) {
    for (Vec& p : points) p = f(p, pivot, angle);
  }
};

// An axis-aligned box from lo to hi, each side mapped flat at `texels` texture units per unit.
void box(Shape& s, Vec lo, Vec hi, float texels, bool withBottom = true) {
  const float k = texels;
  for (int side = 0; side < 2; ++side) {
    const float x = side ? hi.x : lo.x, z = side ? hi.z : lo.z, y = side ? hi.y : lo.y;
    const float sign = side ? 1.0f : -1.0f;
    s.quad({{x, lo.y, lo.z}, {x, lo.y, hi.z}, {x, hi.y, hi.z}, {x, hi.y, lo.z}},
           {{lo.z * k, lo.y * k}, {hi.z * k, lo.y * k}, {hi.z * k, hi.y * k}, {lo.z * k, hi.y * k}},
           {sign, 0, 0});
    s.quad({{lo.x, lo.y, z}, {hi.x, lo.y, z}, {hi.x, hi.y, z}, {lo.x, hi.y, z}},
           {{lo.x * k, lo.y * k}, {hi.x * k, lo.y * k}, {hi.x * k, hi.y * k}, {lo.x * k, hi.y * k}},
           {0, 0, sign});
    if (side == 0 && !withBottom) continue;
    s.quad({{lo.x, y, lo.z}, {hi.x, y, lo.z}, {hi.x, y, hi.z}, {lo.x, y, hi.z}},
           {{lo.x * k, lo.z * k}, {hi.x * k, lo.z * k}, {hi.x * k, hi.z * k}, {lo.x * k, hi.z * k}},
           {0, sign, 0});
  }
}

// One flat quad facing `outward`, mapped like a box side.
void panel(Shape& s, const Vec (&p)[4], float texels, Vec outward) {
  float uv[4][2];
  const bool alongX = std::fabs(outward.x) > 0.5f, alongY = std::fabs(outward.y) > 0.5f;
  for (int i = 0; i < 4; ++i) {
    uv[i][0] = (alongX ? p[i].z : p[i].x) * texels;
    uv[i][1] = (alongY ? p[i].z : p[i].y) * texels;
  }
  s.quad(p, uv, outward);
}

// The mesh record with the shape in the file's axes.
AseMesh meshOf(const std::string& name, const Shape& s, Vec pivot, int material) {
  AseMesh m;
  m.name = name;
  m.position = toFile(pivot);
  for (Vec p : s.points) m.vertices.push_back(toFile(p));
  m.textureVertices = s.uvs;
  m.faces = s.faces;
  m.textureFaces = s.uvFaces;
  m.material = material;
  return m;
}

AseKey positionKey(int frame, Vec v) { return {frame, toFile(v), 0}; }
AseKey turnKey(int frame, Vec axis, float angle) { return {frame, toFile(axis), angle}; }
AseKey scaleKey(int frame, float k) { return {frame, scaleToFile({k, k, k}), 0}; }

// ---- the chest --------------------------------------------------------------------------------

enum Material { kWood, kIron, kBrass, kStone, kLogo };

constexpr int kTrackFrames = 450;  // 15 s at 30 frames per second
constexpr int kLayerFrames = 150;  // 5 s

// The body: 64 wide, 40 deep, its rim at 30, walls 3 thick over a plinth 3 high.
constexpr float kHalfWidth = 32, kHalfDepth = 20, kRim = 30, kWall = 3, kPlinth = 3;
constexpr float kWoodTexels = 1.0f / 32.0f;

AseMesh chestBody() {
  Shape s;
  const float w = kHalfWidth, d = kHalfDepth, iw = w - kWall, id = d - kWall,
              floorY = kPlinth + kWall;
  box(s, {-w - 1.5f, 0, -d - 1.5f}, {w + 1.5f, kPlinth, d + 1.5f}, kWoodTexels, false);
  panel(s, {{-w, kPlinth, d}, {w, kPlinth, d}, {w, kRim, d}, {-w, kRim, d}}, kWoodTexels,
        {0, 0, 1});
  panel(s, {{-w, kPlinth, -d}, {w, kPlinth, -d}, {w, kRim, -d}, {-w, kRim, -d}}, kWoodTexels,
        {0, 0, -1});
  panel(s, {{w, kPlinth, -d}, {w, kPlinth, d}, {w, kRim, d}, {w, kRim, -d}}, kWoodTexels,
        {1, 0, 0});
  panel(s, {{-w, kPlinth, -d}, {-w, kPlinth, d}, {-w, kRim, d}, {-w, kRim, -d}}, kWoodTexels,
        {-1, 0, 0});
  // Inside: walls facing in, the floor, and the rim between the two.
  panel(s, {{-iw, floorY, id}, {iw, floorY, id}, {iw, kRim, id}, {-iw, kRim, id}}, kWoodTexels,
        {0, 0, -1});
  panel(s, {{-iw, floorY, -id}, {iw, floorY, -id}, {iw, kRim, -id}, {-iw, kRim, -id}}, kWoodTexels,
        {0, 0, 1});
  panel(s, {{iw, floorY, -id}, {iw, floorY, id}, {iw, kRim, id}, {iw, kRim, -id}}, kWoodTexels,
        {-1, 0, 0});
  panel(s, {{-iw, floorY, -id}, {-iw, floorY, id}, {-iw, kRim, id}, {-iw, kRim, -id}}, kWoodTexels,
        {1, 0, 0});
  panel(s, {{-iw, floorY, -id}, {iw, floorY, -id}, {iw, floorY, id}, {-iw, floorY, id}},
        kWoodTexels, {0, 1, 0});
  panel(s, {{-w, kRim, id}, {w, kRim, id}, {w, kRim, d}, {-w, kRim, d}}, kWoodTexels, {0, 1, 0});
  panel(s, {{-w, kRim, -d}, {w, kRim, -d}, {w, kRim, -id}, {-w, kRim, -id}}, kWoodTexels,
        {0, 1, 0});
  panel(s, {{-w, kRim, -id}, {-iw, kRim, -id}, {-iw, kRim, id}, {-w, kRim, id}}, kWoodTexels,
        {0, 1, 0});
  panel(s, {{iw, kRim, -id}, {w, kRim, -id}, {w, kRim, id}, {iw, kRim, id}}, kWoodTexels,
        {0, 1, 0});
  return meshOf("box", s, {0, 0, 0}, kWood);
}

constexpr float kIronTexels = 1.0f / 16.0f;

// Straps down the front and back, brackets on the corners and a band under the rim.
AseMesh chestIron() {
  Shape s;
  const float w = kHalfWidth, d = kHalfDepth;
  for (float x : {-20.0f, 20.0f}) {
    box(s, {x - 2.5f, kPlinth, d}, {x + 2.5f, kRim, d + 0.8f}, kIronTexels);
    box(s, {x - 2.5f, kPlinth, -d - 0.8f}, {x + 2.5f, kRim, -d}, kIronTexels);
  }
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      const float x0 = sx * (w + 1.0f), x1 = sx * (w - 4.0f), z0 = sz * (d + 1.0f),
                  z1 = sz * (d - 4.0f);
      box(s, {std::fmin(x0, x1), kPlinth, std::fmin(z0, sz * d)},
          {std::fmax(x0, x1), kRim, std::fmax(z0, sz * d)}, kIronTexels);
      box(s, {std::fmin(x0, sx * w), kPlinth, std::fmin(z0, z1)},
          {std::fmax(x0, sx * w), kRim, std::fmax(z0, z1)}, kIronTexels);
    }
  // The band under the rim: four sides, open at top and bottom.
  const float bw = w + 0.5f, bd = d + 0.5f, y0 = kRim - 3.5f, y1 = kRim - 0.2f;
  panel(s, {{-bw, y0, bd}, {bw, y0, bd}, {bw, y1, bd}, {-bw, y1, bd}}, kIronTexels, {0, 0, 1});
  panel(s, {{-bw, y0, -bd}, {bw, y0, -bd}, {bw, y1, -bd}, {-bw, y1, -bd}}, kIronTexels, {0, 0, -1});
  panel(s, {{bw, y0, -bd}, {bw, y0, bd}, {bw, y1, bd}, {bw, y1, -bd}}, kIronTexels, {1, 0, 0});
  panel(s, {{-bw, y0, -bd}, {-bw, y0, bd}, {-bw, y1, bd}, {-bw, y1, -bd}}, kIronTexels, {-1, 0, 0});
  return meshOf("box_bands", s, {0, 0, 0}, kIron);
}

// The lid: a half-elliptic arch over the body, hinged at its back lower edge.
constexpr float kLidHalfWidth = 33, kLidHalfDepth = 21, kLidRise = 13;
constexpr int kArchSteps = 16;
const Vec kHinge{0, kRim, -kLidHalfDepth};
// The node turn the player adds to the lid (0.053 rad, applied twice): the lid is built turned
// back by as much, so that it closes at the start of its track.
constexpr float kLidNodeTurn = 0.106f;

Vec archPoint(float x, int step, float outset) {
  const float turns = 0.5f * static_cast<float>(step) / kArchSteps;
  return {x, kRim + (kLidRise + outset) * sinTurns(turns),
          -(kLidHalfDepth + outset) * cosTurns(turns)};
}

// The arch between x0 and x1, smooth across its steps, `outset` above the lid's surface.
void arch(Shape& s, float x0, float x1, float outset, float texels) {
  const int first = static_cast<int>(s.points.size());
  for (int step = 0; step <= kArchSteps; ++step)
    for (float x : {x0, x1}) {
      s.point(archPoint(x, step, outset));
      s.uv(x * texels, static_cast<float>(step) * 2.6f * texels);
    }
  for (int step = 0; step < kArchSteps; ++step) {
    const int a = first + 2 * step;
    const Vec outward = archPoint(0, step, 0) + archPoint(0, step + 1, 0) - Vec{0, 2 * kRim, 0};
    s.triangle({a, a + 1, a + 3}, {a, a + 1, a + 3}, outward);
    s.triangle({a, a + 3, a + 2}, {a, a + 3, a + 2}, outward);
  }
}

// The flat end of an arch at x, from `inset` to `outset` above the lid's surface.
void archEnd(Shape& s, float x, float inset, float outset, float sign, float texels) {
  for (int step = 0; step < kArchSteps; ++step) {
    const Vec p[4] = {archPoint(x, step, inset), archPoint(x, step + 1, inset),
                      archPoint(x, step + 1, outset), archPoint(x, step, outset)};
    panel(s, p, texels, {sign, 0, 0});
  }
}

AseMesh lid() {
  Shape s;
  arch(s, -kLidHalfWidth, kLidHalfWidth, 0.0f, kWoodTexels);
  for (float sign : {-1.0f, 1.0f}) {
    // End caps: a fan from the middle of the base edge.
    const float x = sign * kLidHalfWidth;
    const int centre = s.point({x, kRim, 0});
    const int centreUv = s.uv(0.5f, 0.0f);
    for (int step = 0; step < kArchSteps; ++step) {
      const Vec a = archPoint(x, step, 0), b = archPoint(x, step + 1, 0);
      const int va = s.point(a), vb = s.point(b);
      const int ta = s.uv(a.z * kWoodTexels, (a.y - kRim) * kWoodTexels),
                tb = s.uv(b.z * kWoodTexels, (b.y - kRim) * kWoodTexels);
      s.triangle({centre, va, vb}, {centreUv, ta, tb}, {sign, 0, 0});
    }
  }
  const float w = kLidHalfWidth, d = kLidHalfDepth;
  panel(s, {{-w, kRim, -d}, {w, kRim, -d}, {w, kRim, d}, {-w, kRim, d}}, kWoodTexels, {0, -1, 0});
  s.transform(turnX, kHinge, -kLidNodeTurn);
  AseMesh m = meshOf("top", s, kHinge, kWood);
  m.tracks.push_back({AseTrackType::rotation,
                      false,
                      {turnKey(0, {1, 0, 0}, 0.0f), turnKey(kTrackFrames, {1, 0, 0}, 1.9f)}});
  return m;
}

// Straps over the arch and a band along the lid's front edge; they ride on the lid.
AseMesh lidIron() {
  Shape s;
  for (float x : {-20.0f, 20.0f}) {
    arch(s, x - 2.5f, x + 2.5f, 0.8f, kIronTexels);
    archEnd(s, x - 2.5f, 0.0f, 0.8f, -1.0f, kIronTexels);
    archEnd(s, x + 2.5f, 0.0f, 0.8f, 1.0f, kIronTexels);
  }
  box(s, {-kLidHalfWidth - 0.5f, kRim, kLidHalfDepth - 0.2f},
      {kLidHalfWidth + 0.5f, kRim + 3.0f, kLidHalfDepth + 0.6f}, kIronTexels);
  s.transform(turnX, kHinge, -kLidNodeTurn);
  AseMesh m = meshOf("top_bands", s, kHinge, kIron);
  m.parent = "top";
  return m;
}

// The player mirrors the lock about its pivot p, (x, y, z) to (x, p.y - (z - p.z),
// p.z - (y - p.y)), and swaps its faces' first two corners.
Vec mirrorAbout(Vec v, Vec p, float) { return {v.x, p.y - (v.z - p.z), p.z - (v.y - p.y)}; }

// A brass hasp over the seam with a padlock through it. Built in place, turned back with the
// lid, and stored mirrored so that the player's mirror puts it where it belongs. Its faces keep
// the winding of the place they end up in mirrored: the player's swap turns them over, and the
// brass is two-sided, so what reaches the normals reads as lit from above.
AseMesh lock() {
  Shape s;
  const float front = kLidHalfDepth + 0.6f;
  box(s, {-4.0f, kRim - 6.0f, front}, {4.0f, kRim + 3.5f, front + 1.0f}, 1.0f / 12.0f);
  box(s, {-3.5f, kRim - 12.5f, front + 1.0f}, {3.5f, kRim - 5.5f, front + 3.6f}, 1.0f / 12.0f);
  box(s, {-2.6f, kRim - 5.5f, front + 1.6f}, {-1.4f, kRim - 2.0f, front + 2.8f}, 1.0f / 12.0f);
  box(s, {1.4f, kRim - 5.5f, front + 1.6f}, {2.6f, kRim - 2.0f, front + 2.8f}, 1.0f / 12.0f);
  box(s, {-2.6f, kRim - 2.0f, front + 1.6f}, {2.6f, kRim - 1.0f, front + 2.8f}, 1.0f / 12.0f);
  Vec pivot{0, kRim + 3.5f, front + 0.5f};
  s.transform(turnX, kHinge, -kLidNodeTurn);
  pivot = turnX(pivot, kHinge, -kLidNodeTurn);
  s.transform(mirrorAbout, pivot, 0.0f);
  AseMesh m = meshOf("lock", s, pivot, kBrass);
  m.parent = "top";
  // The mirrored node turns its track the other way: -1 swings the padlock out and up.
  m.tracks.push_back({AseTrackType::rotation,
                      false,
                      {turnKey(0, {1, 0, 0}, 0.0f), turnKey(kTrackFrames, {1, 0, 0}, -1.0f)}});
  return m;
}

AseMesh floorTiles() {
  Shape s;
  constexpr int cells = 16;
  constexpr float half = 320, step = 2 * half / cells, texels = 1.0f / 80.0f;
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      const float x0 = -half + i * step, z0 = -half + j * step;
      panel(s, {{x0, 0, z0}, {x0 + step, 0, z0}, {x0 + step, 0, z0 + step}, {x0, 0, z0 + step}},
            texels, {0, 1, 0});
    }
  return meshOf("floor", s, {0, 0, 0}, kStone);
}

// ---- the logo layers
// -----------------------------------------------------------------------------

// Planes 64 x 32 facing the camera; layer 1 rises out of the chest with a turn, the others come
// in large from above and behind, turned about the view axis, and settle as echoes behind it.
AseMesh logoLayer(int k) {
  Shape s;
  const Vec centre{0, 68, 8.0f - 5.0f * static_cast<float>(k - 1)};
  s.quad({{centre.x - 32, centre.y - 16, centre.z},
          {centre.x + 32, centre.y - 16, centre.z},
          {centre.x + 32, centre.y + 16, centre.z},
          {centre.x - 32, centre.y + 16, centre.z}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, 1});
  char name[16];
  std::snprintf(name, sizeof name, "ZunLayer%02d", k);
  AseMesh m = meshOf(name, s, centre, kLogo);
  const float kf = static_cast<float>(k - 1);
  if (k == 1) {
    m.tracks.push_back({AseTrackType::position,
                        false,
                        {positionKey(0, {0, 14, 0}), positionKey(90, {0, 52, 6}),
                         positionKey(kLayerFrames, centre)}});
    m.tracks.push_back({AseTrackType::rotation,
                        false,
                        {turnKey(0, {0, 1, 0}, 0.0f), turnKey(90, {0, 1, 0}, 3.0f),
                         turnKey(kLayerFrames, {0, 1, 0}, 3.2831853f)}});
    m.tracks.push_back({AseTrackType::scale,
                        false,
                        {scaleKey(0, 0.15f), scaleKey(90, 0.8f), scaleKey(kLayerFrames, 1.0f)}});
  } else {
    const float turn = 0.7f * kf;
    m.tracks.push_back(
        {AseTrackType::position,
         false,
         {positionKey(0, {0, 90 + 8 * kf, -30 - 10 * kf}), positionKey(90, {0, 72, centre.z - 6}),
          positionKey(kLayerFrames, centre)}});
    m.tracks.push_back({AseTrackType::rotation,
                        false,
                        {turnKey(0, {0, 0, 1}, turn), turnKey(kLayerFrames, {0, 0, 1}, -turn)}});
    m.tracks.push_back(
        {AseTrackType::scale,
         false,
         {scaleKey(0, 1.6f + 0.3f * kf), scaleKey(kLayerFrames, 1.0f + 0.12f * kf)}});
  }
  return m;
}

// ---- lights and camera
// -----------------------------------------------------------------------------

AseLight omni(const std::string& name, Vec at, Vec colour, bool on = false) {
  AseLight light;
  light.name = name;
  light.position = toFile(at);
  light.color = colour;
  light.on = on;
  return light;
}

// Below the floor, out of sight: they lend their flares to the particles.
void particleLights(AseScene& scene, int step) {
  static const char* const names[3] = {"BlueParticle", "GreenParticle", "WhiteParticle"};
  if (step < 3) scene.lights.push_back(omni(names[step], {0, -60, 0}, {1, 1, 1}));
}

// 48 smoke lights on a ring around the chest, low over the floor, going twice round in list
// order so that the smoke lights up in a sweep.
void smokeLights(AseScene& scene) {
  for (int i = 0; i < 48; ++i) {
    const float turns = 2.0f * static_cast<float>(i) / 48.0f;
    const float radius = 44.0f + 8.0f * sinTurns(static_cast<float>(i) * 0.37f);
    const float height = 5.0f + 5.0f * static_cast<float>(i % 5) + 0.25f * static_cast<float>(i);
    char name[16];
    std::snprintf(name, sizeof name, "omni%02d", i + 2);
    scene.lights.push_back(
        omni(name, {radius * cosTurns(turns), height, radius * sinTurns(turns)}, {0, 1, 0.4f}));
  }
}

AseCamera camera() {
  AseCamera c;
  c.name = "Camera01";
  c.fov = 1.1f;
  c.farPlane = 2000.0f;
  const Vec start{0, 12, 128}, target{0, 17, 0};
  c.position = toFile(start);
  c.target = toFile(target);
  c.tracks.push_back(
      {AseTrackType::position,
       false,
       {positionKey(0, start), positionKey(120, {-72, 26, 88}), positionKey(270, {-48, 58, 90}),
        positionKey(360, {36, 72, 96}), positionKey(kTrackFrames, {0, 72, 118})}});
  c.targetTracks.push_back({AseTrackType::position,
                            false,
                            {positionKey(0, target), positionKey(200, {0, 24, 0}),
                             positionKey(kTrackFrames, {0, 52, 0})}});
  return c;
}

AseMaterial material(const char* name, const char* bitmap, float ambient, float specular,
                     float shine, float strength) {
  AseMaterial m;
  m.name = name;
  m.ambient = {ambient, ambient, ambient};
  m.diffuse = {1, 1, 1};
  m.specular = {specular, specular, specular};
  m.shine = shine;
  m.shineStrength = strength;
  m.bitmap = std::string("C:\\zun\\maps\\") + bitmap;
  return m;
}

}  // namespace

AseScene introBoxScene() {
  AseScene scene;
  scene.fileName = "intro_box.max";
  scene.comment = "AsciiExport Version  2,00 - zungen intro box";
  scene.lastFrame = kTrackFrames;
  scene.materials = {material("Wood", "ib_wood.jpg", 0.14f, 0.25f, 0.2f, 0.1f),
                     // Matte iron: with the lid open its front band faces the lights above,
                     // and their highlights, added over the texture, burned it white.
                     material("Iron", "ib_iron.jpg", 0.12f, 0.0f, 0.0f, 0.0f),
                     material("Brass", "ib_brass.jpg", 0.5f, 1.0f, 0.7f, 0.9f),
                     material("Stone", "ib_stone.jpg", 0.06f, 0.2f, 0.3f, 0.2f),
                     material("Logo", "ib_logo.jpg", 1.0f, 0.0f, 0.0f, 0.0f)};
  scene.materials[kBrass].twoSided = true;
  scene.materials[kLogo].twoSided = true;
  scene.meshes = {floorTiles(), chestBody(), chestIron(), lid(), lidIron(), lock()};
  AseMesh carrier;
  carrier.name = "dummy01";
  carrier.helper = true;
  carrier.position = toFile({0, 12, 0});
  scene.meshes.push_back(carrier);
  for (int k = 1; k <= 4; ++k) scene.meshes.push_back(logoLayer(k));
  // List order matters: the particle lights at 0 and 3 glow, the one at 2 darkens; the smoke
  // lights form one run after them.
  particleLights(scene, 0);
  scene.lights.push_back(omni("Omni01", {70, 120, 130}, {1.0f, 0.88f, 0.72f}, true));
  particleLights(scene, 1);
  particleLights(scene, 2);
  smokeLights(scene);
  scene.cameras.push_back(camera());
  return scene;
}
