// The title logo "ZUN" in eight variants (one clean, seven glitched for the flicker), the
// seven word-texture pairs (the word clean, then torn), and the dark backdrop the logo sits on.

#include <string>

#include "content/lettering.h"
#include "content/picture_ops.h"
#include "content/show_textures.h"
#include "content/texture_gen.h"
#include "content/word_textures.h"

namespace {

constexpr int kLogoWidth = 256, kLogoHeight = 128;
constexpr int kWordWidth = 512, kWordHeight = 128;

const LetterStyle kLogoStyle{Colour{0.85f, 0.95f, 1.0f}, Colour{0.35f, 0.45f, 1.0f},
                             Colour{0.2f, 0.55f, 1.0f}, 1.3f, Colour{1.0f, 1.0f, 1.0f}};

const LetterStyle kWordStyle{Colour{1.0f, 0.9f, 0.75f}, Colour{1.0f, 0.45f, 0.2f},
                             Colour{0.9f, 0.25f, 0.1f}, 1.1f, Colour{1.0f, 1.0f, 0.9f}};

Grey logoCoverage() {
  int h = fittingHeight("ZUN", Typeface::Bold, 120, 2, kLogoWidth, kLogoHeight);
  return setText("ZUN", Typeface::Bold, h, 2, kLogoWidth, kLogoHeight);
}

Image logoVariant(const Grey& coverage, int variant) {
  Image clean = lightLettering(coverage, kLogoStyle);
  std::uint32_t seed = 100U + static_cast<std::uint32_t>(variant);
  switch (variant) {
    case 1:
      return clean;
    case 2:
      return shiftRows(clean, 12, 18, seed);
    case 3:
      return splitChannels(clean, 5);
    case 4:
      return scanLines(scaleImage(clean, 1.2f), 0.7f);
    case 5: {
      LetterStyle hot = kLogoStyle;
      hot.top = hot.bottom = Colour{0.1f, 0.1f, 0.2f};
      hot.rim = Colour{1.0f, 1.0f, 1.0f};
      return lightLettering(outline(coverage, 2), hot);
    }
    case 6:
      return lightLettering(biteNoise(coverage, 0.45f, 12.0f, seed), kLogoStyle);
    case 7:
      return splitChannels(shiftRows(clean, 6, 30, seed), -7);
    default: {
      LetterStyle white = kLogoStyle;
      white.top = white.bottom = Colour{1.0f, 1.0f, 1.0f};
      white.glowStrength = 2.0f;
      return lightLettering(coverage, white);
    }
  }
}

// drawZunLogo lays the word's picture over the last quarter of the logo's; the word starts
// after that overlap so that logo and word stand side by side.
constexpr int kWordLeft = kWordWidth / 5;

void addWordPair(ShowFiles& show, const char* const (&names)[2], const char* text) {
  int h = fittingHeight(text, Typeface::Condensed, 100, 6, kWordWidth, kWordHeight, kWordLeft);
  Grey coverage = setText(text, Typeface::Condensed, h, 6, kWordWidth, kWordHeight, kWordLeft);
  Image clean = lightLettering(coverage, kWordStyle);
  std::uint32_t seed = 300U + static_cast<std::uint32_t>(text[0]);
  Image torn = splitChannels(shiftRows(scanLines(clean, 0.5f), 10, 24, seed), 6);
  addJpegTexture(show, names[0], clean);
  addJpegTexture(show, names[1], torn);
}

// A violet smoke band with soft ends; its mask makes the ends and holes transparent.
void addBackdrop(ShowFiles& show) {
  constexpr int w = 512, h = 128;
  Image picture(w, h);
  Grey mask(w, h);
  Ramp smoke{3,
             {Colour{0.02f, 0.0f, 0.05f}, Colour{0.12f, 0.03f, 0.2f}, Colour{0.3f, 0.1f, 0.45f}}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
      float n = fractalNoise(u * 8.0f, v * 2.0f, 1 << 16, 5, 77U);
      float ends = smoothStep(0.0f, 0.18f, u) * smoothStep(1.0f, 0.82f, u);
      float edges = smoothStep(0.0f, 0.3f, v) * smoothStep(1.0f, 0.7f, v);
      picture.at(x, y) = toRgb(smoke.at(n * 1.4f - 0.2f));
      mask.at(x, y) = toByte(ends * edges * (0.55f + 0.6f * n));
    }
  addJpegTexture(show, kSceneHelperBackdropTexture, picture, mask);
  show.preloadTexture(kSceneHelperBackdropTexture, false);
}

}  // namespace

Image zunLogo() { return logoVariant(logoCoverage(), 1); }

void addLogoTextures(ShowFiles& show) {
  Grey coverage = logoCoverage();
  for (int v = 0; v < kSceneHelperLogoVariants; ++v)
    addJpegTexture(show, kSceneHelperLogoTextures[v], logoVariant(coverage, v + 1));
  for (int w = 0; w < kSceneHelperWordPairs; ++w)
    addWordPair(show, kSceneHelperWordTextures[w], kWordTexts[w]);
  addBackdrop(show);
}
