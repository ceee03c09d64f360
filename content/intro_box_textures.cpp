// The opening scene's textures and files (see intro_box.h): oak planks, riveted iron, brass,
// stone slabs, and the title logo for the logo planes.

#include <algorithm>
#include <string>

#include "content/intro_box.h"
#include "content/show_textures.h"
#include "content/texture_gen.h"

namespace {

constexpr int kSize = 256;

float cell(int x) { return (static_cast<float>(x) + 0.5f) / kSize; }

// A kSize x kSize picture whose pixel (x, y) is texel(x, y, u, v), u and v the pixel's centre in
// 0..1.
template <class Texel>
Image paint(Texel texel) {
  Image out(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) out.at(x, y) = toRgb(texel(x, y, cell(x), cell(y)));
  return out;
}

// Four planks across the picture, the grain running along them; dark seams between planks and
// a nail at each end of a plank.
Image oak() {
  const Ramp grain{4,
                   {Colour{0.12f, 0.06f, 0.03f}, Colour{0.3f, 0.16f, 0.07f},
                    Colour{0.45f, 0.26f, 0.12f}, Colour{0.58f, 0.36f, 0.18f}}};
  return paint([&](int x, int y, float u, float v) {
    const int plank = y / 64;
    const float across = static_cast<float>(y % 64) / 64.0f;
    const float rings = fractalNoise(u * 2.0f + plank * 3.1f, v * 24.0f, 2, 5, 900U + plank);
    const float streak = sinTurns(v * 18.0f + rings * 2.5f) * 0.5f + 0.5f;
    Colour c = grain.at(0.25f + rings * 0.55f + streak * 0.25f);
    c = scale(c, 0.85f + 0.15f * latticeValue(plank, 0, 901U));
    const float seam = smoothStep(0.0f, 0.06f, across) * smoothStep(1.0f, 0.94f, across);
    c = scale(c, 0.25f + 0.75f * seam);
    const float nx = static_cast<float>(x % 128) - 10.0f, ny = static_cast<float>(y % 64) - 32.0f;
    const float nail = nx * nx + ny * ny;
    if (nail < 12.0f) c = mix(Colour{0.55f, 0.55f, 0.6f}, Colour{0.2f, 0.2f, 0.22f}, nail / 12.0f);
    return c;
  });
}

// Dark blued iron with rust creeping in and a row of rivets along the middle.
Image iron() {
  return paint([](int x, int y, float u, float v) {
    const float n = fractalNoise(u * 8.0f, v * 8.0f, 8, 5, 910U);
    const float rust = smoothStep(0.55f, 0.75f, fractalNoise(u * 4.0f, v * 4.0f, 4, 4, 911U));
    Colour c = scale(Colour{0.32f, 0.34f, 0.38f}, 0.6f + 0.6f * n);
    c = mix(c, scale(Colour{0.45f, 0.2f, 0.08f}, 0.6f + 0.5f * n), rust * 0.8f);
    const float rx = static_cast<float>(x % 64) - 32.0f, ry = static_cast<float>(y % 128) - 64.0f;
    const float rivet = (rx * rx + ry * ry) / 64.0f;  // 8 pixels across
    if (rivet < 1.0f) {
      const float light = clamp01(0.5f - (rx + ry) / 16.0f);
      c = add(scale(Colour{0.5f, 0.5f, 0.52f}, 0.5f + light),
              scale(Colour{1, 1, 1}, light * light * 0.4f));
    }
    return c;
  });
}

// Polished brass with fine scratches and darker edges, as if bevelled.
Image brass() {
  return paint([](int x, int y, float u, float v) {
    const float brushed = fractalNoise(u * 32.0f, v * 2.0f, 32, 3, 920U);
    const float edge = smoothStep(0.0f, 0.12f, u) * smoothStep(1.0f, 0.88f, u) *
                       smoothStep(0.0f, 0.12f, v) * smoothStep(1.0f, 0.88f, v);
    const float sheen = 0.55f + 0.45f * sinTurns(u * 0.5f + v * 0.5f);
    Colour c = scale(Colour{0.95f, 0.72f, 0.3f},
                     (0.45f + 0.4f * brushed) * (0.5f + 0.5f * edge) + 0.3f * sheen);
    return c;
  });
}

// Two by two slabs of blue-grey stone with dark joints, mottled and worn.
Image stone() {
  return paint([](int x, int y, float u, float v) {
    const float mottle = fractalNoise(u * 6.0f, v * 6.0f, 6, 5, 930U);
    const int sx = x % 128, sy = y % 128;
    const int joint = std::min(std::min(sx, 127 - sx), std::min(sy, 127 - sy));
    const float slab = latticeValue(x / 128, y / 128, 931U);
    Colour c = scale(Colour{0.34f, 0.36f, 0.4f}, (0.55f + 0.55f * mottle) * (0.8f + 0.3f * slab));
    if (joint < 3) c = scale(c, 0.25f + 0.2f * static_cast<float>(joint));
    return c;
  });
}

}  // namespace

void addIntroBoxFiles(ShowFiles& show) {
  addJpegTexture(show, "data\\ib_wood", oak());
  addJpegTexture(show, "data\\ib_iron", iron());
  addJpegTexture(show, "data\\ib_brass", brass());
  addJpegTexture(show, "data\\ib_stone", stone());
  addJpegTexture(show, "data\\ib_logo", zunLogo());
  const std::string text = aseText(introBoxScene());
  show.add("data\\intro_box.ase", Bytes(text.begin(), text.end()));
  for (const char* flare :
       {"data\\flare_smoke1", "data\\flare_smoke2", "data\\flare_smoke3", "data\\flare_smoke4"})
    show.preloadTexture(flare, false);
}
