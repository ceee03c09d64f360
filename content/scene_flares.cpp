// Flares and maps that the 3D scenes of the full show ask for by name: smoke puffs and fire
// for the skull, shines and particles, the vector ball, the spark canvas, the copper bar and
// two reflection maps. Made now so that those scenes find their data when they arrive.

#include <cmath>
#include <string>

#include "content/image_writers.h"
#include "content/show_textures.h"
#include "content/texture_gen.h"

namespace {

constexpr int kFlareSize = 128;

using Shader = Colour (*)(float dx, float dy, float r, int variant);

Image shade(int size, int variant, Shader shader) {
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float half = size * 0.5f;
      float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
      out.at(x, y) = toRgb(shader(dx, dy, std::sqrt(dx * dx + dy * dy), variant));
    }
  return out;
}

// A soft, lumpy puff: noise eats into a round glow; variants differ in their noise.
Colour smoke(float dx, float dy, float r, int variant) {
  float n = fractalNoise(dx * 3.0f + 10.0f, dy * 3.0f + 10.0f, 1 << 12, 4, 500U + variant);
  float v = clamp01(glowFalloff(r * 1.05f) * (0.4f + 1.2f * n));
  return Colour{v * 0.9f, v * 0.92f, v};
}

Colour fire(float dx, float dy, float r, int variant) {
  float n = fractalNoise(dx * 4.0f + 20.0f, dy * 4.0f + 20.0f, 1 << 12, 4, 600U + variant);
  float v = clamp01(glowFalloff(r * 1.1f) * (0.3f + 1.4f * n) * 1.3f);
  Ramp flame{4,
             {Colour{0.0f, 0.0f, 0.0f}, Colour{0.7f, 0.1f, 0.0f}, Colour{1.0f, 0.6f, 0.1f},
              Colour{1.0f, 1.0f, 0.7f}}};
  return flame.at(v);
}

Colour shine(float dx, float dy, float r, int) {
  float ax = dx < 0.0f ? -dx : dx, ay = dy < 0.0f ? -dy : dy;
  float rays = 1.0f / (1.0f + ax * ay * 400.0f) * (1.0f - r);
  float v =
      clamp01(glowFalloff(r) * 0.5f + glowFalloff(r * 3.0f) + (rays > 0.0f ? rays : 0.0f) * 0.6f);
  return Colour{v, v, v};
}

// Bright centre, then nothing: for glows that should not spread (the high-pass look).
Colour highpass(float, float, float r, int) {
  float v = glowFalloff(r * 1.6f) + smoothStep(0.7f, 0.55f, r) * smoothStep(0.4f, 0.55f, r) * 0.25f;
  return Colour{clamp01(v), clamp01(v), clamp01(v)};
}

Colour particle(float, float, float r, int) {
  float v = glowFalloff(r);
  return Colour{v * 0.8f, v * 0.9f, v};
}

// A shaded sphere lit from the upper left, white; the light's colour tints it. Outside the
// ball the rim's shade goes on, so that filtering at the edge of the mask blends no black in.
Colour ball(float dx, float dy, float r, int) {
  if (r > 0.95f) {
    dx *= 0.95f / r;
    dy *= 0.95f / r;
    r = 0.95f;
  }
  float z = std::sqrt(1.0f - r * r);
  float light = clamp01((-dx * 0.5f - dy * 0.5f + z * 0.7f));
  float highlight = light * light * light * light * light * light * light * light;
  float v = clamp01(0.15f + 0.75f * light + highlight * 0.6f);
  return Colour{v, v, v};
}

Grey ballMask(int size) {
  Grey out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float half = size * 0.5f;
      float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
      out.at(x, y) = dx * dx + dy * dy < 0.96f * 0.96f ? 255 : 0;
    }
  return out;
}

// Across the bar: dark edges, a bright middle line; the texture repeats along the bar.
Image copperBar() {
  Image out(8, 64);
  for (int y = 0; y < 64; ++y) {
    float d = (y + 0.5f) / 32.0f - 1.0f;
    float v = clamp01(1.0f - d * d);
    Colour c = mix(Colour{0.4f, 0.1f, 0.0f}, Colour{1.0f, 0.8f, 0.5f}, v * v);
    for (int x = 0; x < 8; ++x) out.at(x, y) = toRgb(scale(c, 0.3f + 0.7f * v));
  }
  return out;
}

// The chrome map: a soft studio, bright above the horizon, dark below.
Image chromeMap() {
  constexpr int size = 256;
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      float n = fractalNoise(u * 4.0f, v * 4.0f, 4, 5, 720U);
      float horizon = smoothStep(0.35f, 0.65f, v);
      Colour c = mix(Colour{0.95f, 0.97f, 1.0f}, Colour{0.15f, 0.13f, 0.12f}, horizon);
      c = add(c, scale(Colour{0.2f, 0.2f, 0.25f}, n - 0.5f));
      out.at(x, y) = toRgb(c);
    }
  return out;
}

// The space map, read as a sphere map (the middle faces the viewer, the rim is seen edge-on):
// a nebula of teal, violet and rose with stars, brighter toward the rim, and a warm highlight
// up to the left, so an object mirroring it glows like glass over black.
Image spaceMap() {
  constexpr int size = 256;
  const Ramp nebula{
      5,
      {Colour{0.02f, 0.02f, 0.08f}, Colour{0.22f, 0.08f, 0.42f}, Colour{0.08f, 0.45f, 0.6f},
       Colour{0.85f, 0.45f, 0.7f}, Colour{1.0f, 0.9f, 0.85f}}};
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      float dx = u * 2.0f - 1.0f, dy = v * 2.0f - 1.0f;
      float r = std::sqrt(dx * dx + dy * dy);
      float n = fractalNoise(u * 4.0f, v * 4.0f, 4, 5, 710U);
      float swirl = fractalNoise(u * 2.0f + n, v * 2.0f - n, 2, 3, 712U);
      Colour c = nebula.at(clamp01(swirl * 1.4f - 0.25f + smoothStep(0.5f, 1.0f, r) * 0.25f));
      float hx = dx + 0.35f, hy = dy + 0.4f;
      c = add(c,
              scale(Colour{1.0f, 0.85f, 0.6f}, glowFalloff(std::sqrt(hx * hx + hy * hy) / 0.45f)));
      float star = latticeValue(x, y, 711U);
      if (star > 0.994f) c = add(c, Colour{1.0f, 1.0f, 1.0f});
      out.at(x, y) = toRgb(scale(c, 0.8f));
    }
  return out;
}

// Seen through the cone's texture coordinates, which tremble by 0.2 about a circle through
// the repeating picture: soft bright patches about a quarter of the picture wide, mostly dark
// between them, so that each side of the cone shows one or two streaks.
Image rayCone() {
  constexpr int size = 128;
  const Ramp glow{4,
                  {Colour{0.0f, 0.0f, 0.0f}, Colour{0.12f, 0.1f, 0.45f}, Colour{1.0f, 0.7f, 0.3f},
                   Colour{1.0f, 1.0f, 0.9f}}};
  Image out(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      float n = valueNoise(u * 4.0f, v * 4.0f, 4, 800U) * 0.75f +
                valueNoise(u * 8.0f, v * 8.0f, 8, 801U) * 0.25f;
      out.at(x, y) = toRgb(glow.at(smoothStep(0.45f, 0.85f, n)));
    }
  return out;
}

}  // namespace

void addSceneFlares(ShowFiles& show) {
  for (int i = 1; i <= 4; ++i) {
    addJpegTexture(show, "data\\flare_smoke" + std::to_string(i), shade(kFlareSize, i, smoke));
    addJpegTexture(show, "data\\flare_fire" + std::to_string(i), shade(kFlareSize, i, fire));
  }
  addJpegTexture(show, "data\\flare_shine", shade(kFlareSize, 0, shine));
  addJpegTexture(show, "data\\flare_highpass", shade(kFlareSize, 0, highpass));
  addJpegTexture(show, "data\\flare_particle", shade(64, 0, particle));
  // Lossless, texture and mask: the ball is drawn with an alpha test, so the mask's edge must
  // be exact (JPEG ringing would leave specks that write depth).
  show.add("data\\flare_vectorball.bmp", encodeBmp24(shade(128, 0, ball)));
  show.add("data\\flare_vectorball_mask.bmp", encodeBmp24(greyToImage(ballMask(128))));
  addJpegTexture(show, "data\\spark", Image(128, 128));  // the spark effect paints into it
  addJpegTexture(show, "data\\copperbar", copperBar());
  addJpegTexture(show, "data\\chrome", chromeMap());
  addJpegTexture(show, "data\\envmapspace", spaceMap());
  addJpegTexture(show, "data\\ray_cone", rayCone());
}
