// Glows and the normal flare: additive sprites on black, so their brightness is their
// transparency. The flare also carries a mask, since it is drawn with the source alpha.

#include <cmath>
#include <string>

#include "content/image_writers.h"
#include "content/show_textures.h"
#include "content/texture_gen.h"

namespace {

constexpr int kGlowSize = 128;

// Colour index i: 4 = red, 2 = green, 1 = blue; a little white keeps the dark channels alive.
Colour indexColour(int index) {
  float r = (index & 4) ? 1.0f : 0.12f, g = (index & 2) ? 1.0f : 0.12f,
        b = (index & 1) ? 1.0f : 0.12f;
  return Colour{r, g, b};
}

// Position relative to the centre, in units of the half size.
void centred(int x, int y, int size, float& dx, float& dy) {
  float half = size * 0.5f;
  dx = (x + 0.5f - half) / half;
  dy = (y + 0.5f - half) / half;
}

Image glow(int index) {
  Colour tint = indexColour(index);
  Image out(kGlowSize, kGlowSize);
  for (int y = 0; y < kGlowSize; ++y)
    for (int x = 0; x < kGlowSize; ++x) {
      float dx, dy;
      centred(x, y, kGlowSize, dx, dy);
      float r = std::sqrt(dx * dx + dy * dy);
      // Direction as a point on the unit circle gives rays without an angle function.
      float ux = r > 0.0f ? dx / r : 0.0f, uy = r > 0.0f ? dy / r : 0.0f;
      float rays = valueNoise(ux * 5.0f + 9.0f, uy * 5.0f + 9.0f, 64, 70U + index);
      float k = r < 1.0f ? 1.0f - r : 0.0f;
      float halo = k * k * (0.7f + 0.6f * rays * k);
      float core = glowFalloff(r * 2.6f);
      float ring = glowFalloff((r > 0.62f ? r - 0.62f : 0.62f - r) * 14.0f) * 0.12f;
      Colour c = add(scale(tint, halo * 0.8f + ring), scale(Colour{1.0f, 1.0f, 1.0f}, core * 0.9f));
      out.at(x, y) = toRgb(c);
    }
  return out;
}

float streak(float along, float across, float thickness) {
  float a = across < 0.0f ? -across : across;
  float fall = 1.0f - (along < 0.0f ? -along : along);
  if (fall <= 0.0f) return 0.0f;
  return fall * fall / (1.0f + a / thickness * a / thickness * 40.0f);
}

void flareNormal(Image& picture, Grey& mask) {
  picture = Image(kGlowSize, kGlowSize);
  mask = Grey(kGlowSize, kGlowSize);
  for (int y = 0; y < kGlowSize; ++y)
    for (int x = 0; x < kGlowSize; ++x) {
      float dx, dy;
      centred(x, y, kGlowSize, dx, dy);
      float r = std::sqrt(dx * dx + dy * dy);
      float star = streak(dx, dy, 0.02f) + streak(dy, dx, 0.02f) * 0.8f;
      float diagonal = (streak((dx + dy) * 0.7071f, (dx - dy) * 0.7071f, 0.015f) +
                        streak((dx - dy) * 0.7071f, (dx + dy) * 0.7071f, 0.015f)) *
                       0.35f;
      float light =
          clamp01(glowFalloff(r) * 0.55f + glowFalloff(r * 4.0f) + (star + diagonal) * 0.7f);
      Colour c =
          mix(Colour{0.55f, 0.7f, 1.0f}, Colour{1.0f, 1.0f, 1.0f}, clamp01(light * 1.3f - 0.2f));
      picture.at(x, y) = toRgb(scale(c, light));
      mask.at(x, y) = toByte(light);
    }
}

}  // namespace

void addGlowTextures(ShowFiles& show) {
  for (int i = 1; i <= 7; ++i) addJpegTexture(show, "data\\light" + std::to_string(i), glow(i));
  Image flare;
  Grey flareMask;
  flareNormal(flare, flareMask);
  addJpegTexture(show, "data\\flare_normal", flare, flareMask);
}

void addJpegTexture(ShowFiles& show, const std::string& name, const Image& picture, int quality) {
  show.add(name + ".jpg", encodeJpeg(picture, quality));
}

void addJpegTexture(ShowFiles& show, const std::string& name, const Image& picture,
                    const Grey& mask) {
  show.add(name + ".jpg", encodeJpeg(picture, 90));
  show.add(name + "_mask.jpg", encodeJpeg(greyToImage(mask), 92));
}
