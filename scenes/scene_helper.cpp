/*
 * Draws flat effects straight to the screen with immediate-mode OpenGL: pictures, waving pictures,
 * fades, films, noise and a flickering logo. Each effect is a registered function that reads its
 * settings by index from p and sets the texture, colour and blending it needs, so it doesn't
 * depend on what the effect before it left behind. Those that draw switch depth off first and
 * restore it at the end. The constructor loads the logo and word textures in a fixed order, and
 * the flicker relies on that order because it picks a variant by adding to a texture handle.
 */
#include "scenes/scene_helper.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "base/progress.h"
#include "base/random.h"
#include "base/window_size.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_helper_textures.h"
#include "texture/texture.h"

namespace {

// ---- random numbers ---------------------------------------------------------------------

// 0 to 0.99
float randomPercentage() { return static_cast<float>(demoRand() % 100) / 100.0f; }

// -a to just below a
float randomRange(float a) { return static_cast<float>(demoRand() % 10000 - 5000) / 5000.0f * a; }

// The named texture, or one of `variants` loaded right after it when the chance hits.
int pickVariant(const char* name, int variants, float chance) {
  // A chance of 0 never hits and a chance of 1 always does, since the random value runs from 0 to
  // 0.99. A hit adds 0 to variants - 1, so it can still land on the named texture itself. The
  // variants must have consecutive handles, or the sum would name some other texture.
  if (variants > 0 && randomPercentage() < chance)
    return getTexture(name, 0) + demoRand() % variants;
  return getTexture(name, 0);
}

// ---- the registered functions -----------------------------------------------------------

void drawBitmap(Scene*, float, void** p) {
  glEnable(GL_TEXTURE_2D);
  const int variants = static_cast<int>(numberParam(p, 5));
  glBindTexture(GL_TEXTURE_2D, pickVariant(textParam(p, 0), variants, numberParam(p, 6)));
  glColor4f(1.0f, 1.0f, 1.0f, numberParam(p, 7));
  depthOff();
  setBlendMode(numberParam(p, 8));
  // Positive y runs down the screen in the parameters but up in OpenGL, hence the minus here and
  // the subtracted height below. With x = -1, y = -1, width 2 and height 2 the rectangle runs from
  // (-1, 1) to (1, -1), the whole viewport.
  const float x = numberParam(p, 1), y = -numberParam(p, 2);
  texturedRectangle(x, y, x + numberParam(p, 3), y - numberParam(p, 4));
  depthRestore();
}

void drawBitmapRepeat(Scene*, float, void** p) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, getTexture(textParam(p, 0), 1));
  glColor4f(1.0f, 1.0f, 1.0f, numberParam(p, 7));
  depthOff();
  setBlendMode(numberParam(p, 8));
  const float x = numberParam(p, 1), y = -numberParam(p, 2);
  texturedRectangle(x, y, x + numberParam(p, 3), y - numberParam(p, 4), numberParam(p, 5), numberParam(p, 6));
  depthRestore();
}

constexpr int kWaveCells = 16;
// Over the 16 cells this adds up to about 2 pi, one full wave, so opposite edges of the picture
// are shifted alike.
constexpr float kWaveStep = 0.39269876f;  // about pi / 8

// Grid point (i, j): column i from the left, row j from the bottom edge; screen position and
// texture coordinates.
struct WavePoint {
  float s, t, x, y;
};

void drawBitmapWave(Scene*, float t, void** p) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, getTexture(textParam(p, 0), 1));
  glColor4f(1.0f, 1.0f, 1.0f, numberParam(p, 7));
  depthOff();
  setBlendMode(numberParam(p, 8));
  // Here y keeps its downward sense and is negated only in the grid. With y = -1 and height = 2,
  // row 16 lies at 1, the top, and row 0 at 1 - 2 = -1.
  const float x = numberParam(p, 1), y = numberParam(p, 2), width = numberParam(p, 3), height = numberParam(p, 4);
  const float speed = numberParam(p, 5), amplitude = numberParam(p, 6);
  // Every point once per call (each is a corner of up to four cells). The shift of s depends on
  // the row only and that of t on the column only: 17 sines and 17 cosines, in double
  // precision as designed, so the picture is the same to the bit.
  float rowShift[kWaveCells + 1], columnShift[kWaveCells + 1];
  for (int k = 0; k <= kWaveCells; ++k) {
    const double rowAngle = k * kWaveStep + t * speed;
    // The factor 0.77 lets the column wave run slower than the row wave, so the two drift against
    // each other instead of repeating in step.
    const double columnAngle = k * kWaveStep + t * speed * 0.77f;
    rowShift[k] = static_cast<float>(std::sin(rowAngle)) * amplitude;
    columnShift[k] = static_cast<float>(std::cos(columnAngle)) * amplitude;
  }
  WavePoint grid[kWaveCells + 1][kWaveCells + 1];
  for (int j = 0; j <= kWaveCells; ++j)
    for (int i = 0; i <= kWaveCells; ++i)
      grid[j][i] = {rowShift[j] + static_cast<float>(i) / kWaveCells,
                    columnShift[i] + static_cast<float>(j) / kWaveCells,
                    x + static_cast<float>(i) * width / kWaveCells,
                    -y - static_cast<float>(kWaveCells - j) * height / kWaveCells};
  auto vertex = [](const WavePoint& g) {
    glTexCoord2f(g.s, g.t);
    glVertex2f(g.x, g.y);
  };
  for (int j = 0; j < kWaveCells; ++j)
    for (int i = 0; i < kWaveCells; ++i) {
      glBegin(GL_POLYGON);
      vertex(grid[j][i]);
      vertex(grid[j][i + 1]);
      vertex(grid[j + 1][i + 1]);
      vertex(grid[j + 1][i]);
      glEnd();
    }
  depthRestore();
}

void fadeScreen(Scene*, float, void** p) {
  const float alpha = numberParam(p, 3);
  // Written as a negation so that a NaN alpha also leaves here. The return comes before depthOff,
  // so no state needs restoring.
  if (!(alpha > 0.0f)) return;
  glDisable(GL_TEXTURE_2D);
  depthOff();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(numberParam(p, 0), numberParam(p, 1), numberParam(p, 2), alpha);
  glBegin(GL_POLYGON);
  // The corners span the current viewport, so after setViewport the fade covers only that part of
  // the window.
  glVertex2f(-1.0f, -1.0f);
  glVertex2f(-1.0f, 1.0f);
  glVertex2f(1.0f, 1.0f);
  glVertex2f(1.0f, -1.0f);
  glEnd();
  depthRestore();
}

constexpr int kMovieFileSize = 32;  // file names of the pictures are cut to 31 characters

void drawMovie(Scene*, float t, void** p) {
  const int first = static_cast<int>(numberParam(p, 5));
  const int last = static_cast<int>(numberParam(p, 6));
  const float f = t * numberParam(p, 7);
  char file[kMovieFileSize];
  // The number is appended without leading zeros: picture 7 of "data\film" is "data\film7.jpg".
  std::snprintf(file, sizeof file, "%s%d.jpg", textParam(p, 0), movieFrameNumber(first, last, f));
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, loadTextureFrame(textParam(p, 0), file));
  glColor4f(1.0f, 1.0f, 1.0f, numberParam(p, 8));
  depthOff();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float x = numberParam(p, 1), y = -numberParam(p, 2);
  texturedRectangle(x, y, x + numberParam(p, 3), y - numberParam(p, 4));
  depthRestore();
}

// (x, y) is the lower-left corner here, not negated.
void setViewport(Scene*, float, void** p) {
  // Maps -1..1 to pixels, while width and height are lengths on the same scale, so 2 means the
  // full window. In a window 800 wide, a left edge of -0.5 gives 800 * 0.5 / 2 = 200 and a width
  // of 1 gives 400. The viewport stays in force until the next glViewport call.
  const double w = windowWidth(), h = windowHeight();
  glViewport(static_cast<GLint>(w * (numberParam(p, 0) + 1.0) / 2.0),
             static_cast<GLint>(h * (numberParam(p, 1) + 1.0) / 2.0),
             static_cast<GLsizei>(w * numberParam(p, 2) / 2.0),
             static_cast<GLsizei>(h * numberParam(p, 3) / 2.0));
}

void drawNoise(Scene*, float t, void** p) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, getTexture(textParam(p, 0), 1));
  // The alpha jumps on each call, by up to p6 either way around p5.
  const float alpha = randomRange(numberParam(p, 6)) + numberParam(p, 5);
  glColor4f(1.0f, 1.0f, 1.0f, alpha);
  depthOff();
  setBlendMode(numberParam(p, 7));
  // The centre of the noise window scrolls steadily and also jumps by a random amount. A scroll
  // speed of 0.5 moves it 0.5 * 2 = 1 texture unit per unit of t; the jump reaches up to p1 either
  // way.
  const float s0 = numberParam(p, 3) * t * 2.0f + randomRange(numberParam(p, 1));
  const float t0 = numberParam(p, 4) * t * 2.0f + randomRange(numberParam(p, 2));
  const NoiseWindow half = noiseHalfWindow(numberParam(p, 8));
  glBegin(GL_POLYGON);
  glTexCoord2f(s0 - half.width, t0 - half.height);
  glVertex2f(-1.0f, 1.0f);
  glTexCoord2f(s0 + half.width, t0 - half.height);
  glVertex2f(1.0f, 1.0f);
  glTexCoord2f(s0 + half.width, t0 + half.height);
  glVertex2f(1.0f, -1.0f);
  glTexCoord2f(s0 - half.width, t0 + half.height);
  glVertex2f(-1.0f, -1.0f);
  glEnd();
  // Leaves blending at plain replacement instead of the mode chosen above.
  glBlendFunc(GL_ONE, GL_ZERO);
  depthRestore();
}

// Each edge swings at its own frequency, so the rectangle stretches as well as moves. With size 1
// and x = 0 the left edge wanders between -1.3 and -1.1. Colour and blending are the caller's to
// set.
void drawZunBackdrop(float x, float y, float size, float t) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, getTexture(kSceneHelperBackdropTexture, 0));
  const double left = x - 1.2 * size + std::sin(1.47 * t) * size / 10.0;
  const double right = x + 1.2 * size + std::cos(1.27 * t) * size / 10.0;
  const double top = y + size / 3.0 + std::sin(1.83 * t) * size / 20.0;
  const double bottom = y - size / 3.0 + std::cos(1.65 * t) * size / 20.0;
  texturedRectangle(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                    static_cast<float>(bottom));
}

void drawZunLogo(Scene*, float t, void** p) {
  const float x = numberParam(p, 1), y = -numberParam(p, 2), size = numberParam(p, 3);
  const float flicker = numberParam(p, 4);
  float alpha = numberParam(p, 5);
  depthOff();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1.0f, 1.0f, 1.0f, alpha);
  drawZunBackdrop(x, y, size, t);
  // The backdrop is blended normally, while the layers add light on top of it, so overlapping
  // layers grow brighter.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  // Each layer is scaled about the screen centre, not about the logo.
  float k = 1.0f;
  // With 0 layers only the backdrop is drawn.
  const int layers = static_cast<int>(numberParam(p, 6));
  for (int layer = 0; layer < layers; ++layer) {
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D,
                  pickVariant(kSceneHelperLogoTextures[0], kSceneHelperLogoVariants, flicker));
    texturedRectangle((x - size) * k, (y + size / 4.0f) * k, (x - 0.33f * size) * k,
                      (y - size / 4.0f) * k);
    glEnable(GL_TEXTURE_2D);
    // The word must be the first of a pair with consecutive handles. It draws its chance apart
    // from the logo's and anew in each layer, so the layers of one frame can show different
    // variants.
    glBindTexture(GL_TEXTURE_2D, pickVariant(textParam(p, 0), 2, flicker));
    texturedRectangle((x - 0.5f * size) * k, (y + size / 4.0f) * k, (x + size) * k,
                      (y - size / 4.0f) * k);
    // Scale and alpha multiply up from layer to layer: factors of 1.1 and 0.5 give scales of 1,
    // 1.1 and 1.21 at 1, 0.5 and 0.25 of the starting alpha.
    k *= numberParam(p, 7);
    alpha *= numberParam(p, 8);
  }
  depthRestore();
}

// The number beside each function is one more than the highest index it reads from p; keep the two
// in step when adding a parameter.
const SceneFunctionEntry kSceneHelperFunctions[] = {
    {"drawBitmap", drawBitmap, 9},         {"drawBitmapRepeat", drawBitmapRepeat, 9},
    {"drawBitmapWave", drawBitmapWave, 9}, {"fadeScreen", fadeScreen, 4},
    {"drawMovie", drawMovie, 9},           {"setViewport", setViewport, 4},
    {"drawNoise", drawNoise, 9},           {"drawZunLogo", drawZunLogo, 9},
};

}  // namespace

const SceneTable kSceneHelperTable = {"SceneHelper", kSceneHelperFunctions,
                                      constructSceneAs<SceneHelper>, destroySceneAs<SceneHelper>};

int movieFrameNumber(int first, int last, float f) {
  const int count = last - first + 1;
  if (count < 1) return first;  // fmod by zero or a negative count has no picture to give
  // The cast drops the fraction, so the result stays within first to last. For pictures 1 to 10
  // and f = 12.5, fmod gives 2.5 and the result is 1 + 2 = 3.
  if (f >= 0.0f) return first + static_cast<int>(std::fmod(static_cast<double>(f), count));
  // Counts down from last: for pictures 1 to 10, f = -0.5 still gives 10 and f = -1 gives 9.
  return last - static_cast<int>(std::fmod(std::fabs(static_cast<double>(f)), count));
}

NoiseWindow noiseHalfWindow(float aspect) {
  // The longer side always spans one whole texture unit and the other shrinks, so height divided
  // by width equals the aspect. An aspect of 2 gives halves of 0.25 and 0.5, an aspect of 0.5
  // gives 0.5 and 0.25.
  if (aspect > 1.0f) return {0.5f / aspect, 0.5f};
  if (aspect > 0.0f) return {0.5f, aspect / 2.0f};
  return {0.5f, 0.5f};  // no aspect: a square window
}

SceneHelper::SceneHelper() {
  registerSceneTable(*this, kSceneHelperTable);
  progress("Loading %s", name);
  // Loading another texture between these, or between the two of a word pair, would break the run
  // of handles that pickVariant counts along.
  for (const char* logo : kSceneHelperLogoTextures) loadTexture(logo, 0);
  for (const auto& pair : kSceneHelperWordTextures) {
    loadTexture(pair[0], 0);
    loadTexture(pair[1], 0);
  }
}
