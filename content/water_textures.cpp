// The textures of the underground lake (see water_scene.h): deep blue and cyan, dark where the
// water adds its light onto the picture.

#include "content/show_textures.h"
#include "content/texture_gen.h"
#include "content/water_scene.h"

namespace {

// A caustic network, tileable over `cells` noise cells: two warped ridge layers.
float caustic(float u, float v, int cells, std::uint32_t seed, int sharpness) {
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const float wx = fractalNoise(x, y, cells, 3, seed), wy = fractalNoise(x, y, cells, 3, seed + 7U);
  const float a =
      ridge(fractalNoise(x + 1.3f * wx, y + 1.3f * wy, cells, 3, seed + 11U), sharpness);
  const float b = ridge(
      fractalNoise(x * 2 + 2.1f * wy, y * 2 + 2.1f * wx, cells * 2, 2, seed + 13U), sharpness);
  return clamp01(a * 0.8f + b * 0.45f);
}

// Added onto the dark pool: almost black, with cyan caustics and a faint moonlit sheen.
Colour waterColour(float u, float v) {
  const float lines = caustic(u, v, 3, 900U, 6);
  const float sheen = fractalNoise(u * 3, v * 3, 3, 4, 950U);
  Colour c{0.005f, 0.02f, 0.045f};
  c = add(c, scale(Colour{0.04f, 0.09f, 0.16f}, sheen * sheen));
  return add(c, scale(Colour{0.12f, 0.42f, 0.58f}, lines * lines));
}

// Wet blue-grey rock with cracks and pale mineral flecks.
Colour rockColour(float u, float v) {
  const float n = fractalNoise(u * 8, v * 8, 8, 5, 910U);
  const float cracks = ridge(fractalNoise(u * 5, v * 5, 5, 4, 915U), 14);
  const float fleck = latticeValue(static_cast<int>(u * 512), static_cast<int>(v * 512), 917U);
  Ramp stone{4,
             {Colour{0.05f, 0.06f, 0.08f}, Colour{0.16f, 0.19f, 0.24f}, Colour{0.3f, 0.35f, 0.42f},
              Colour{0.46f, 0.52f, 0.58f}}};
  Colour c = stone.at(n * 1.2f - 0.1f);
  c = scale(c, 1.0f - 0.65f * cracks);
  if (fleck > 0.995f) c = add(c, Colour{0.2f, 0.35f, 0.4f});
  return c;
}

// u is the baked light (dark to bright), v the height on the body: ribs and blotches follow
// it; the top band is the glow of the eyes. Faint cyan spots glow on the dark side too.
Colour skinColour(float u, float v) {
  if (v > 0.88f) return Colour{0.55f, 1.0f, 1.0f};
  Ramp light{
      6,
      {Colour{0.02f, 0.02f, 0.05f}, Colour{0.07f, 0.09f, 0.15f}, Colour{0.17f, 0.22f, 0.28f},
       Colour{0.33f, 0.42f, 0.46f}, Colour{0.58f, 0.68f, 0.7f}, Colour{0.9f, 0.97f, 0.98f}}};
  Colour c = light.at(u);
  const float rib = 0.5f + 0.5f * cosTurns(v * 15.0f);
  const float blotch = fractalNoise(u * 5 + 3, v * 22, 64, 4, 930U);
  c = scale(c, (0.7f + 0.3f * rib) * (0.75f + 0.5f * blotch));
  const float spot = latticeValue(static_cast<int>(u * 40), static_cast<int>(v * 90), 933U);
  if (spot > 0.985f) c = add(c, Colour{0.05f, 0.3f, 0.35f});
  return c;
}

// The water's light thrown onto the wall: soft caustics, strongest low down, fading to the
// edges of the picture.
Colour glowColour(float u, float v) {
  const float lines = caustic(u, v, 5, 940U, 4);
  const float across = smoothStep(0.05f, 0.35f, u) * (1.0f - smoothStep(0.65f, 0.95f, u));
  const float up = smoothStep(0.08f, 0.3f, v) * (1.0f - smoothStep(0.35f, 0.85f, v));
  const float k = across * up;
  return scale(Colour{0.25f, 0.72f, 1.0f}, k * (0.25f + 0.9f * lines));
}

// Streaks around the ray and slow pulses along it, tileable both ways.
Colour rayColour(float u, float v) {
  const float streaks = fractalNoise(u * 16, 0.5f, 16, 3, 960U);
  const float pulses = fractalNoise(u * 2, v * 4, 2, 3, 965U);
  const float k = clamp01(streaks * streaks * 1.6f) * (0.35f + 0.9f * pulses);
  return scale(Colour{0.22f, 0.5f, 1.0f}, k);
}

}  // namespace

void addWaterTextures(ShowFiles& show) {
  addJpegTexture(show, "data\\water_caustics", paintImage(512, 512, waterColour));
  addJpegTexture(show, "data\\water_rock", paintImage(512, 512, rockColour));
  addJpegTexture(show, "data\\alien_skin", paintImage(256, 256, skinColour));
  addJpegTexture(show, "data\\water_glow", paintImage(256, 256, glowColour));
  addJpegTexture(show, "data\\ray_blue", paintImage(256, 256, rayColour));
  // The flares, fetched while the scene draws.
  show.preloadTexture("data\\flare_highpass", false);
  show.preloadTexture("data\\flare_particle", false);
}
