// The end scroller's files (see outtro_files.h). Sections: the scroller font, the text, the
// vector-ball shapes.

#include "content/outtro_files.h"

#include <cmath>
#include <string>

#include "content/lettering.h"
#include "content/picture_ops.h"
#include "content/show_textures.h"
#include "content/texture_gen.h"

namespace {

// ---- the scroller font -----------------------------------------------------------------------

constexpr int kGlyphSize = 128;  // pixels of one glyph row, square
constexpr int kGlyphRows = 32;
constexpr int kLetterHeight = 104;  // the face's pixel size; capitals are 76 high
constexpr int kCapHeight = 76;
// Capitals a little above the middle, so that the tails of J, Q and the comma and their soft
// edge stay clear of the next glyph row.
constexpr int kBaseline = 98;

// The characters of the glyph rows, bottom (row 0) first; row 31 is the blank.
constexpr const char kGlyphOrder[] = "-?!,.ZYXWVUTSRQPONMLKJIHGFEDCBA";

// Chrome: sky above the horizon line at half height, dark ground below it turning warm towards
// the base line; `v` runs from the capitals' top (0) to the base line (1).
Colour chrome(float v) {
  if (v < 0.5f) return mix(Colour{0.35f, 0.55f, 1.0f}, Colour{1.0f, 1.0f, 1.0f}, v * 2.0f);
  Ramp ground{3,
              {Colour{0.12f, 0.06f, 0.3f}, Colour{0.6f, 0.3f, 0.55f}, Colour{1.0f, 0.8f, 0.45f}}};
  return ground.at((v - 0.5f) * 2.0f);
}

// One glyph into rows top .. top + kGlyphSize of the picture and its mask: chrome inside the
// letter, a bright rim, and a soft black edge around it so the letters read over anything.
void drawGlyph(char code, int top, Image& picture, Grey& mask) {
  const Grey letter = setCharacter(static_cast<unsigned char>(code), Typeface::Bold, kLetterHeight,
                                   kGlyphSize, kGlyphSize, kBaseline);
  const Grey edge = blur(letter, 3, 2);
  const Grey rim = outline(letter, 3);
  for (int y = 0; y < kGlyphSize; ++y) {
    const float v = static_cast<float>(y - (kBaseline - kCapHeight)) / kCapHeight;
    const Colour fill = chrome(clamp01(v));
    for (int x = 0; x < kGlyphSize; ++x) {
      const float c = letter.at(x, y) / 255.0f, r = rim.at(x, y) / 255.0f;
      Colour p = scale(fill, c);
      p = add(p, scale(Colour{1.0f, 1.0f, 1.0f}, r * c * 0.35f));
      picture.at(x, top + y) = toRgb(p);
      mask.at(x, top + y) = toByte(c > 0.0f ? 1.0f : clamp01(edge.at(x, y) / 255.0f * 3.0f));
    }
  }
}

void addScrollerFont(ShowFiles& show) {
  Image picture(kGlyphSize, kGlyphSize * kGlyphRows);
  Grey mask(kGlyphSize, kGlyphSize * kGlyphRows);
  // Pictures here are top row first: glyph row r lies kGlyphRows - 1 - r glyphs from the top.
  for (int row = 0; row < kGlyphRows - 1; ++row)
    drawGlyph(kGlyphOrder[row], (kGlyphRows - 1 - row) * kGlyphSize, picture, mask);
  addJpegTexture(show, kScrollerFont, picture, mask);
}

// ---- the scroller text -----------------------------------------------------------------------

// Only capitals and . , ! ? - have glyphs; anything else shows as a blank.
constexpr const char kCredits[] =
    "ZUN - CODE BY THE ZUN DEVELOPERS.   MUSIC AND PICTURES MADE BY ZUNGEN.   GREETINGS TO ALL "
    "DEMOSCENERS!   SEE YOU...            \n";

// ---- vector balls ----------------------------------------------------------------------------

// A fully saturated colour around the colour wheel; hue in turns.
Colour hue(float turns) {
  const float h = (turns - std::floor(turns)) * 6.0f;
  const float f = h - std::floor(h);
  switch (static_cast<int>(h)) {
    case 0:
      return {1.0f, f, 0.0f};
    case 1:
      return {1.0f - f, 1.0f, 0.0f};
    case 2:
      return {0.0f, 1.0f, f};
    case 3:
      return {0.0f, 1.0f - f, 1.0f};
    case 4:
      return {f, 0.0f, 1.0f};
    default:
      return {1.0f, 0.0f, 1.0f - f};
  }
}

VectorBall ball(float x, float y, float z, Colour c, float intensity = 1.0f) {
  return VectorBall{intensity, c.r, c.g, c.b, x, y, z};
}

}  // namespace

std::vector<VectorBall> ballSphere() {
  constexpr int count = 240;
  constexpr float radius = 90.0f;
  constexpr float golden = 0.381966f;  // turns between neighbours: a Fibonacci sphere
  std::vector<VectorBall> balls;
  for (int i = 0; i < count; ++i) {
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / count;
    const float r = std::sqrt(1.0f - y * y);
    const float turn = static_cast<float>(i) * golden;
    const Colour c = hue((1.0f - y) * 0.45f);  // red at the top to blue at the bottom
    balls.push_back(ball(cosTurns(turn) * r * radius, y * radius, sinTurns(turn) * r * radius, c));
  }
  return balls;
}

std::vector<VectorBall> ballKnot() {
  constexpr int count = 220;
  constexpr float scale = 34.0f;
  std::vector<VectorBall> balls;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / count;  // turns along the curve
    const float r = cosTurns(3.0f * t) + 2.0f;
    const float x = r * cosTurns(2.0f * t), y = r * sinTurns(2.0f * t), z = -sinTurns(3.0f * t);
    // Thicker where the curve comes forward, so the crossings read.
    balls.push_back(ball(x * scale, y * scale, z * scale * 1.6f, hue(t * 2.0f), 1.0f + 0.25f * z));
  }
  return balls;
}

std::vector<VectorBall> ballLetters() {
  // The letters set small; every second pixel of ink becomes a ball, in two layers.
  constexpr int width = 64, height = 24, step = 2;
  constexpr float spacing = 3.3f;  // units per pixel
  const Grey ink =
      setText("ZUN", Typeface::Bold, fittingHeight("ZUN", Typeface::Bold, 30, 3, width, height), 3,
              width, height);
  std::vector<VectorBall> balls;
  for (int y = 0; y < height; y += step)
    for (int x = 0; x < width; x += step) {
      if (ink.at(x, y) < 140) continue;
      const float v = static_cast<float>(y) / height;
      const Colour c = mix(Colour{1.0f, 1.0f, 0.55f}, Colour{1.0f, 0.45f, 0.05f}, v);
      const float px = (static_cast<float>(x) - width / 2.0f) * spacing;
      const float py = (height / 2.0f - static_cast<float>(y)) * spacing;
      for (float z : {-6.0f, 6.0f})
        balls.push_back(ball(px, py, z, z < 0.0f ? scale(c, 0.75f) : c));
    }
  return balls;
}

AseScene ballScene(const std::vector<VectorBall>& balls) {
  AseScene scene;
  scene.fileName = "balls.max";
  scene.comment = "AsciiExport Version  2,00 - zungen vector balls";
  for (std::size_t i = 0; i < balls.size(); ++i) {
    const VectorBall& b = balls[i];
    AseLight& light = scene.lights.emplace_back();
    light.name = "Ball" + std::to_string(i + 1);
    light.position = {b.x, -b.z, b.y};
    light.color = {b.red, b.green, b.blue};
    light.intensity = b.intensity;
    light.on = false;
  }
  AseCamera& camera = scene.cameras.emplace_back();
  camera.position = {0, -300, 0};
  return scene;
}

void addOuttroFiles(ShowFiles& show) {
  addScrollerFont(show);
  show.add(kScrollerText, Bytes(kCredits, kCredits + sizeof kCredits - 1));
  show.add(kBallSphere, encodeVectorBalls(ballSphere()));
  const std::string knot = aseText(ballScene(ballKnot()));
  show.add(kBallKnot, Bytes(knot.begin(), knot.end()));
  show.add(kBallLetters, encodeVectorBalls(ballLetters()));
  show.preloadTexture("data\\flare_vectorball", false);
}
