// The laboratory's textures: sickly green tiles and paint, stained steel, amber rubber, pale
// veined skin, glowing eyes, an X-ray on a light box and the ramp of the window's light beam.
// Tileable ones repeat over their size; the unlit props (table top, phone) carry their light
// painted in.

#include <cmath>

#include "content/scene_fetus.h"
#include "content/show_textures.h"
#include "content/texture_gen.h"

namespace {

// Pale flesh with bluish veins and a sickly green-yellow mottle.
Colour skin(float u, float v) {
  const float mottle = tiledNoise(u, v, 4, 4, 31U);
  const float veins = ridge(tiledNoise(u, v, 3, 5, 32U), 27) * 0.8f +
                      ridge(tiledNoise(u + 0.3f, v, 6, 4, 33U), 38) * 0.45f;
  const float pores = tiledNoise(u, v, 32, 2, 34U);
  Colour c = mix(Colour{0.96f, 0.8f, 0.76f}, Colour{0.82f, 0.84f, 0.6f}, mottle * 0.7f);
  c = mix(c, Colour{0.45f, 0.3f, 0.55f}, clamp01(veins));
  return scale(c, 0.9f + 0.15f * pores);
}

// Four by four glazed tiles, grey-green, with dark grout, grime and rust runs.
Colour tiles(float u, float v) {
  const float tu = u * 4.0f - std::floor(u * 4.0f), tv = v * 4.0f - std::floor(v * 4.0f);
  const float edge = std::fmin(std::fmin(tu, 1.0f - tu), std::fmin(tv, 1.0f - tv));
  const float grout = smoothStep(0.022f, 0.008f, edge);
  const float bevel = smoothStep(0.02f, 0.09f, edge);
  const float shade = latticeValue(static_cast<int>(u * 4.0f), static_cast<int>(v * 4.0f), 41U);
  const float grime = tiledNoise(u, v, 4, 5, 42U);
  const float runs = valueNoise(u * 32.0f, 0.5f, 32, 43U) * (1.0f - tv);
  Colour c = scale(Colour{0.5f, 0.56f, 0.47f}, 0.7f + 0.25f * shade + 0.15f * bevel);
  c = mix(c, Colour{0.22f, 0.2f, 0.1f}, clamp01((grime - 0.38f) * 1.5f));
  c = mix(c, Colour{0.42f, 0.25f, 0.12f}, clamp01((runs - 0.45f) * 3.0f) * 0.6f);
  return mix(c, Colour{0.2f, 0.2f, 0.15f}, grout * 0.8f);
}

// Worn linoleum in two dark greens with dirt.
Colour floorTiles(float u, float v) {
  const int cx = static_cast<int>(u * 4.0f), cy = static_cast<int>(v * 4.0f);
  const bool dark = (cx + cy) % 2 == 0;
  const float dirt = tiledNoise(u, v, 4, 5, 51U);
  const float scuffs = tiledNoise(u, v, 16, 3, 52U);
  Colour c = dark ? Colour{0.14f, 0.2f, 0.15f} : Colour{0.36f, 0.42f, 0.32f};
  c = scale(c, 0.8f + 0.3f * scuffs);
  return mix(c, Colour{0.1f, 0.08f, 0.05f}, clamp01((dirt - 0.4f) * 1.5f));
}

// Stained steel lit from above: brushed streaks, rings left by jars, a pool of light where the
// bottle stands and dark edges.
Colour tableTop(float u, float v) {
  const float streaks = fractalNoise(u * 2.0f, v * 64.0f, 1 << 12, 3, 61U);
  const float stains = fractalNoise(u * 6.0f, v * 3.0f, 1 << 12, 5, 62U);
  const float dx = (u - 0.5f) * 1.8f, dy = (v - 0.5f);
  const float light = 0.4f + 0.9f * glowFalloff(std::sqrt(dx * dx + dy * dy) * 1.1f);
  const float ring =
      std::fabs(std::sqrt((u - 0.3f) * (u - 0.3f) * 3.3f + (v - 0.62f) * (v - 0.62f)) - 0.06f);
  Colour c = scale(Colour{0.72f, 0.75f, 0.68f}, 0.75f + 0.35f * streaks);
  c = mix(c, Colour{0.35f, 0.3f, 0.12f}, clamp01((stains - 0.5f) * 2.0f));
  c = mix(c, Colour{0.25f, 0.2f, 0.1f}, smoothStep(0.006f, 0.0f, ring) * 0.7f);
  const float edge = std::fmin(std::fmin(u, 1.0f - u), std::fmin(v, 1.0f - v));
  return scale(c, light * (0.55f + 0.45f * smoothStep(0.0f, 0.06f, edge)));
}

// Black bakelite, brighter toward the top of each part.
Colour bakelite(float u, float v) {
  const float n = tiledNoise(u, v, 8, 3, 71U);
  const float sheen = 0.25f + 0.75f * v * v;
  return scale(Colour{0.16f, 0.14f, 0.12f}, 0.6f + sheen + 0.2f * n);
}

// Pale green paint over steel, chipped, a small dark window high up and a bar handle.
Colour door(float u, float v) {
  const float chips = tiledNoise(u, v, 8, 4, 81U);
  const float dirt = tiledNoise(u, v, 2, 5, 82U);
  Colour c = scale(Colour{0.5f, 0.62f, 0.5f}, 0.85f + 0.2f * tiledNoise(u, v, 32, 2, 83U));
  c = mix(c, Colour{0.35f, 0.3f, 0.28f}, smoothStep(0.68f, 0.72f, chips));
  c = mix(c, Colour{0.2f, 0.18f, 0.1f}, clamp01((dirt - 0.5f) * 1.5f) * (1.0f - v));
  const float wx = std::fabs(u - 0.5f), wy = std::fabs(v - 0.74f);
  if (wx < 0.17f && wy < 0.1f) {
    const bool wire =
        std::fmod((u + v) * 40.0f, 1.0f) < 0.08f || std::fmod((u - v + 2.0f) * 40.0f, 1.0f) < 0.08f;
    c = wire ? Colour{0.25f, 0.27f, 0.22f} : Colour{0.06f, 0.12f, 0.08f};
  } else if (wx < 0.19f && wy < 0.12f) {
    c = Colour{0.3f, 0.34f, 0.3f};
  }
  const float kick = smoothStep(0.12f, 0.1f, v);
  c = mix(c, Colour{0.42f, 0.42f, 0.4f}, kick * 0.8f);
  return c;
}

// Ribbed amber rubber: ribs across u, which runs along the hose.
Colour rubber(float u, float v) {
  const float rib = 0.5f + 0.5f * sinTurns(u * 8.0f);
  const float n = tiledNoise(u, v, 8, 3, 91U);
  return scale(Colour{0.55f, 0.3f, 0.1f}, 0.45f + 0.45f * rib + 0.25f * n);
}

// Dark film with a curled skeleton glowing through it.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  float t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
  t = clamp01(t);
  const float dx = px - ax - vx * t, dy = py - ay - vy * t;
  return std::sqrt(dx * dx + dy * dy);
}

Colour xray(float u, float v) {
  const float x = u - 0.5f, y = v - 0.5f;
  float bone = 0.0f;
  // Skull: a ring and a little fill.
  const float skull = std::sqrt((x + 0.12f) * (x + 0.12f) + (y + 0.2f) * (y + 0.2f));
  bone = std::fmax(bone, smoothStep(0.03f, 0.0f, std::fabs(skull - 0.15f)) +
                             0.25f * smoothStep(0.15f, 0.1f, skull));
  // Spine: vertebrae along a curve round the back.
  for (int i = 0; i < 14; ++i) {
    const float a = 0.05f + 0.042f * static_cast<float>(i);
    const float sx = 0.02f + 0.25f * sinTurns(a), sy = -0.05f + 0.28f * (0.5f - cosTurns(a) * 0.9f);
    const float d = std::sqrt((x - sx) * (x - sx) + (y - sy) * (y - sy));
    bone = std::fmax(bone, smoothStep(0.022f, 0.008f, d));
  }
  // Ribs, arms and legs as rods.
  const float rods[][4] = {{0.12f, -0.02f, -0.05f, 0.05f}, {0.15f, 0.04f, -0.04f, 0.12f},
                           {0.16f, 0.1f, -0.02f, 0.17f},   {-0.02f, 0.0f, -0.1f, 0.12f},
                           {-0.1f, 0.12f, -0.2f, 0.02f},   {0.18f, 0.28f, -0.05f, 0.22f},
                           {-0.05f, 0.22f, -0.02f, 0.38f}, {-0.02f, 0.38f, -0.16f, 0.35f}};
  for (const auto& r : rods)
    bone =
        std::fmax(bone, smoothStep(0.016f, 0.005f, segmentDistance(x, y, r[0], r[1], r[2], r[3])));
  const float film = tiledNoise(u, v, 4, 4, 101U);
  const float glow = 0.25f + 0.2f * glowFalloff(std::sqrt(x * x + y * y) * 1.3f) + 0.1f * film;
  Colour c = scale(Colour{0.25f, 0.45f, 0.55f}, glow);
  c = add(c, scale(Colour{0.75f, 0.9f, 1.0f}, clamp01(bone) * 0.9f));
  const float frame = std::fmin(std::fmin(u, 1.0f - u), std::fmin(v, 1.0f - v));
  return scale(c, smoothStep(0.0f, 0.04f, frame));
}

// An eye over a sphere's (u, v): the iris looks along -y (u = 0.75) on the equator.
Colour eye(float u, float v) {
  const float dx = (u - 0.75f) * 2.0f, dy = v - 0.5f;
  const float r = std::sqrt(dx * dx + dy * dy) * 5.0f;
  const float streaks = fractalNoise(u * 64.0f, 0.0f, 64, 2, 111U);
  Colour c = mix(Colour{0.3f, 0.08f, 0.06f}, Colour{0.55f, 0.35f, 0.2f}, streaks);  // bloodshot
  const Ramp iris{4,
                  {Colour{1.0f, 0.95f, 0.4f}, Colour{0.9f, 0.6f, 0.05f}, Colour{0.45f, 0.6f, 0.05f},
                   Colour{0.15f, 0.2f, 0.02f}}};
  if (r < 1.0f) c = scale(iris.at(r), 0.8f + 0.4f * streaks);
  const float pupil = std::fabs(dx) * 16.0f + std::fabs(dy) * 3.0f;
  if (pupil < 1.0f) c = Colour{0.02f, 0.02f, 0.0f};
  return c;
}

// Frosted blue-green plastic with a pale label band.
Colour plastic(float u, float v) {
  const float n = tiledNoise(u, v, 8, 3, 121U);
  Colour c = scale(Colour{0.3f, 0.55f, 0.55f}, 0.7f + 0.3f * n);
  if (v > 0.3f && v < 0.55f) c = scale(Colour{0.85f, 0.82f, 0.7f}, 0.85f + 0.15f * n);
  return c;
}

// The ashtray in the lower part (smoky amber glass), the cigarette in the top band: its u runs
// from the filter to the glowing end.
Colour ashtray(float u, float v) {
  const float n = tiledNoise(u, v, 8, 3, 131U);
  if (v < 0.7f) return scale(Colour{0.45f, 0.3f, 0.12f}, 0.55f + 0.5f * n);
  if (u < 0.28f) return scale(Colour{0.85f, 0.5f, 0.2f}, 0.8f + 0.3f * n);
  if (u < 0.93f) return scale(Colour{0.92f, 0.9f, 0.84f}, 0.9f + 0.1f * n);
  return mix(Colour{0.3f, 0.3f, 0.3f}, Colour{1.0f, 0.35f, 0.05f}, n);
}

// Painted steel gone to rust.
Colour rust(float u, float v) {
  const float n = tiledNoise(u, v, 4, 5, 141U);
  const float pits = tiledNoise(u, v, 16, 3, 142U);
  Colour c = scale(Colour{0.3f, 0.38f, 0.3f}, 0.8f + 0.3f * pits);
  return mix(c, Colour{0.45f, 0.22f, 0.08f}, smoothStep(0.5f, 0.7f, n));
}

// The beam's ramp: only the bottom row is read, the far end of the beam at the left and the
// light at the right. Its thousand slivers overlap some dozens deep, each adding its texel
// times 1.7 / 32, so the ramp stays dim; its far end still adds a 1/255 step per sliver.
Colour beamRamp(float u, float) { return scale(Colour{1.0f, 0.96f, 0.78f}, 0.22f + 0.55f * u * u); }

// A bright reflection for the glass shards, glinting pale green with dark streaks.
Colour glassGlint(float u, float v) {
  const float streaks = valueNoise(u * 16.0f + v * 4.0f, v * 2.0f, 1 << 12, 1201U);
  const float sky = smoothStep(0.2f, 0.8f, v);
  return scale(Colour{0.8f, 1.0f, 0.85f}, 0.35f + 0.55f * sky + 0.4f * (streaks - 0.5f));
}

}  // namespace

void addFetusTextures(ShowFiles& show) {
  addJpegTexture(show, "data\\fetus_skin", paintImage(256, 256, skin));
  addJpegTexture(show, "data\\lab_tiles", paintImage(256, 256, tiles));
  addJpegTexture(show, "data\\lab_floor", paintImage(256, 256, floorTiles));
  addJpegTexture(show, "data\\lab_table", paintImage(512, 256, tableTop));
  addJpegTexture(show, "data\\lab_phone", paintImage(64, 64, bakelite));
  addJpegTexture(show, "data\\lab_door", paintImage(256, 512, door));
  addJpegTexture(show, "data\\lab_rubber", paintImage(128, 32, rubber));
  addJpegTexture(show, "data\\lab_xray", paintImage(256, 256, xray));
  addJpegTexture(show, "data\\fetus_eye", paintImage(128, 64, eye));
  addJpegTexture(show, "data\\lab_plastic", paintImage(64, 64, plastic));
  addJpegTexture(show, "data\\lab_ashtray", paintImage(128, 128, ashtray));
  addJpegTexture(show, "data\\lab_rust", paintImage(256, 256, rust));
  addJpegTexture(show, "data\\vollight", paintImage(128, 8, beamRamp));
  addJpegTexture(show, "data\\lab_glint", paintImage(64, 64, glassGlint));
}
