// SceneOuttro (see scene_outtro.h). Sections: construction and the preload functions, the
// scroller, the copper bars, the vector balls, the star field, the function table.

#include "scenes/scene_outtro.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "base/progress.h"
#include "base/random.h"
#include "base/report.h"
#include "base/text.h"
#include "base/window_size.h"
#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
#include "scenes/scene_2d.h"
#include "scenes/vector_ball_file.h"
#include "texture/texture.h"

namespace {

constexpr float kPi = 3.1415926536f;
constexpr const char* kCopperBarTexture = "data\\copperbar";
constexpr float kGlyphRows = 32.0f;

// The cast is unchecked; it holds because the functions that use it are registered in
// SceneOuttro's own table.
SceneOuttro& outtro(Scene* scene) { return *static_cast<SceneOuttro*>(scene); }

float frameTime() { return static_cast<float>(clockFrameTime()); }

// ---- preloading the font, the text and the balls --------------------------------------------

void preloadFont(Scene* scene, float, void** p) {
  SceneOuttro& s = outtro(scene);
  const char* name = textParam(p, 0);
  // Naming the same font again returns here, so a repeated preload does not load the texture a
  // second time.
  if (std::strcmp(name, s.fontName) == 0) return;
  loadTexture(name, 0);
  copyName(s.fontName, name);
}

void preloadText(Scene* scene, float, void** p) {
  SceneOuttro& s = outtro(scene);
  const char* name = textParam(p, 0);
  if (std::strcmp(name, s.textName) == 0) return;
  copyName(s.textName, name);
  s.text.clear();
  std::vector<std::uint8_t> bytes;
  if (!pakReadWholeFile(name, bytes)) demoError("Scroller text %s not found!", name);
  // The text ends at its first NUL, as a C string would; it has to show something.
  std::size_t length = 0;
  while (length < bytes.size() && bytes[length]) ++length;
  if (length == 0) demoError("Scroller text %s is empty!", name);
  s.text.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  // A file holding "AB" is kept as three characters; textLength() takes the NUL off again, so
  // drawScroller repeats after two.
  s.text.push_back('\0');
}

// The extension from the name's last dot, or "" without one.
const char* extensionOf(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot ? dot : "";
}

// Both loaders call this once the light list exists, so balls are set up alike whichever kind of
// file they came from.
void makeBalls(Scene& scene) {
  for (auto& light : *scene.lights) {
    light->flareStrength = 1.0f;
    light->flareType = kFlareBall;
    light->active = 0;
  }
}

// The braces fill VectorBall by position. These seven values are the ones loadBallsFromBallFile
// copies back into lights, so a further ball property has to be added in both places.
std::vector<VectorBall> ballsOf(const Scene& scene) {
  std::vector<VectorBall> balls;
  for (const auto& light : *scene.lights)
    balls.push_back(VectorBall{light->intensity, light->color[0], light->color[1], light->color[2],
                               light->position.x, light->position.y, light->position.z});
  return balls;
}

// The balls are the lights of a scene file; a .kvv of them is written beside it for the
// next time (a read-only location keeps the show going without it).
void loadBallsFromSceneFile(SceneOuttro& s, const char* name) {
  // This needs a name with a dot, which the caller's .ase test ensures: extensionOf then points
  // into name itself and the two pointers form a range, so "data\\balls.ase" gives "data\\balls".
  const std::string base(name, extensionOf(name));
  load3DScene(base.c_str(), &s);
  makeBalls(s);
  copyName(s.vectorBallFile, name);
  const std::string ballFile = base + ".kvv";
  if (!writeVectorBallFile(ballFile.c_str(), ballsOf(s)))
    demoLog("vector balls not written to %s\n", ballFile.c_str());
}

void loadBallsFromBallFile(SceneOuttro& s, const char* name) {
  // Only balls come from a ball file, so the rest of the scene is made here: one viewer for
  // showVectorBalls to steer, an empty mesh list and viewer 0 as the current one.
  s.viewers = allocViewers(1);
  s.activeLights.reset();
  const std::vector<VectorBall> balls = readVectorBallFile(name);
  s.lights = allocLights(static_cast<int>(balls.size()));
  for (std::size_t i = 0; i < balls.size(); ++i) {
    Light& light = *(*s.lights)[i];
    const VectorBall& ball = balls[i];
    light.intensity = ball.intensity;
    light.color[0] = ball.red;
    light.color[1] = ball.green;
    light.color[2] = ball.blue;
    light.position = Vector(ball.x, ball.y, ball.z);
    char lightName[kObjectNameSize];
    std::snprintf(lightName, sizeof lightName, "light%zu", i);
    light.setName(lightName);
  }
  makeBalls(s);
  copyName(s.vectorBallFile, name);
  s.meshes.emplace();
  s.currentViewer = 0;
}

void preloadVectorBalls(Scene* scene, float, void** p) {
  SceneOuttro& s = outtro(scene);
  const char* name = textParam(p, 0);
  if (std::strcmp(name, s.vectorBallFile) == 0) return;
  s.lights.reset();
  // Only .ase, in either letter case, goes through the scene loader; a name with another
  // extension, or none, is read as a ball file.
  if (equalsIgnoringCase(extensionOf(name), ".ase"))
    loadBallsFromSceneFile(s, name);
  else
    loadBallsFromBallFile(s, name);
}

// ---- the sine scroller ------------------------------------------------------------------------

struct Wave {
  int mode;         // 1 sine, 2 two sines, anything else straight
  float speed;      // radians per second
  float length;     // cells per radian
  float amplitude;  // already times the zoom
  float position;   // the scroller's height
};

float waveHeight(const Wave& wave, float cell, float t) {
  if (wave.mode != 1 && wave.mode != 2) return wave.position;
  const float p = cell / wave.length + t * wave.speed;
  if (wave.mode == 1) return std::sin(p) * wave.amplitude + wave.position;
  // The two sines together peak at about 1.76, so the factor 0.5 keeps the swing within the
  // amplitude, at about 0.88 of it.
  return (std::sin(2.0f * p) + std::sin(p)) * wave.amplitude * 0.5f + wave.position;
}

void drawScroller(Scene* scene, float t, void** p) {
  SceneOuttro& s = outtro(scene);
  // A parameter of 0 gives zoom 3 and -1 gives 1; lower values are held at 1.
  float zoom = (numberParam(p, 1) + 1.0f) * 2.0f + 1.0f;
  if (zoom < 1.0f) zoom = 1.0f;
  // A speed parameter of 0.1 is pi radians, half a wave, per second. A length parameter of 1 makes
  // one full wave 2 * pi * 10 / pi = 20 cells long, the scroller's whole width.
  const Wave wave{static_cast<int>(numberParam(p, 2)), numberParam(p, 3) * 10.0f * kPi,
                  numberParam(p, 4) * 10.0f / kPi, numberParam(p, 5) * zoom, numberParam(p, 6)};
  if (!s.fontName[0] || !s.textName[0]) demoError("Calling drawScroller w/o font or text!");
  // Adding up frame times, rather than multiplying t by the speed, keeps the text from jumping
  // when the speed changes. A speed parameter of 1 moves 10 characters a second.
  s.scrollPosition += frameTime() * numberParam(p, 0) * 10.0f;
  // Character k lands in cell k + 1 - scrollPosition, whichever way the cast rounds, so the motion
  // is smooth across whole numbers and below zero. At -20 character 0 is in cell 21, the right
  // edge; at -19.5, n is -19, f is 1.5 and it is in cell 20.5.
  const int n = static_cast<int>(s.scrollPosition);
  const float f = 1.0f - (s.scrollPosition - static_cast<float>(n));

  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, getTexture(s.fontName, 0));
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // preloadText refuses an empty text, so length is at least 1 and the remainder below is defined.
  const std::size_t length = s.textLength();
  const float width = zoom / 10.0f, half = zoom / 15.0f;
  for (int i = 0; i < kScrollerCells; ++i) {
    // Positions before the text are blank, which lets it enter from the right; past its end the
    // remainder starts it over at once.
    const char c = i + n < 0 ? ' ' : s.text[static_cast<std::size_t>(i + n) % length];
    const float v = scrollerGlyphEdge(static_cast<unsigned char>(c));
    const float cell = static_cast<float>(i) + f;
    const float left = waveHeight(wave, cell, t);
    // The right edge is the next cell's left edge, so neighbouring glyphs meet without a step and
    // the text bends along the wave.
    const float right = waveHeight(wave, cell + 1.0f, t);
    // Cell 1 maps to -zoom and cell 21 to +zoom. One cell is therefore zoom / 10 wide, which is
    // the value of width, and the extra cell covers the gap while glyphs are partly past an edge.
    const float x = ((cell - 1.0f) / 20.0f * 2.0f - 1.0f) * zoom;
    glBegin(GL_POLYGON);
    glTexCoord2f(0.0f, v + 1.0f / kGlyphRows);
    glVertex2f(x, left + half);
    glTexCoord2f(1.0f, v + 1.0f / kGlyphRows);
    glVertex2f(x + width, right + half);
    glTexCoord2f(1.0f, v);
    glVertex2f(x + width, right - half);
    glTexCoord2f(0.0f, v);
    glVertex2f(x, left - half);
    glEnd();
  }
  glDepthMask(GL_TRUE);
}

// ---- copper bars ------------------------------------------------------------------------------

void showCopperBars(Scene*, float t, void** p) {
  const int count = static_cast<int>(numberParam(p, 0));
  const float depthShading = numberParam(p, 1);
  const int mode = static_cast<int>(numberParam(p, 2));
  const float speed = numberParam(p, 3) * kPi;
  // Bars per radian of phase: a parameter of 1 spreads one full wave over 20 bars.
  const float spacing = numberParam(p, 4) * 10.0f / kPi;
  const float amplitude = numberParam(p, 5);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, getTexture(kCopperBarTexture, 1));
  glDepthMask(GL_FALSE);  // stays off
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The farthest bar first; farther bars are thinner, darker and repeat the texture more often.
  for (int i = count - 1; i >= 0; --i) {
    // Bar i trails bar 0, repeating its motion later when the speed is positive.
    const float phase = t * speed - static_cast<float>(i) / spacing;
    const float y = mode == 1 ? (std::sin(1.9f * phase) + std::sin(phase)) * amplitude * 0.5f
                              : std::sin(phase) * amplitude;
    // b is 1 for the nearest bar and falls toward depthShading without reaching it: with shading
    // 0.2 and 10 bars, the last has 1 - 0.8 * 9 / 10 = 0.28.
    const float b =
        1.0f - (1.0f - depthShading) * static_cast<float>(i) / static_cast<float>(count);
    const float h = b * 0.5f * 0.17f;
    glColor4f(numberParam(p, 6) * b, numberParam(p, 7) * b, numberParam(p, 8) * b, 1.0f);
    glBegin(GL_POLYGON);
    // At b = 1 the texture runs from -1 to 1, two repeats; at b = 0.5 from -2 to 2, four. This
    // relies on the texture being loaded as a repeating one.
    glTexCoord2f(-1.0f / b, 0.0f);
    glVertex2f(-1.0f, y - h);
    glTexCoord2f(1.0f / b, 0.0f);
    glVertex2f(1.0f, y - h);
    glTexCoord2f(1.0f / b, 1.0f);
    glVertex2f(1.0f, y + h);
    glTexCoord2f(-1.0f / b, 1.0f);
    glVertex2f(-1.0f, y + h);
    glEnd();
  }
}

// ---- vector balls -----------------------------------------------------------------------------

void showVectorBalls(Scene* scene, float t, void** p) {
  SceneOuttro& s = outtro(scene);
  // showCopperBars leaves depth writes off, and with them off neither drawing nor clearing changes
  // the depth buffer.
  glDepthMask(GL_TRUE);
  // The parameter counts turns per second; accumulating the angle keeps the camera from jumping
  // when it changes.
  s.spinAngle += frameTime() * numberParam(p, 1) * 2.0f * kPi;
  if (s.lights)
    for (auto& light : *s.lights) light->flareSize = numberParam(p, 0);
  // The camera circles the y axis and looks down from its height, a fraction of its distance.
  Viewer& viewer = *s.getCurrentViewer();
  const float distance = numberParam(p, 2);
  viewer.position =
      Vector(std::sin(s.spinAngle) * distance, 0.0f, std::cos(s.spinAngle) * distance);
  // The camera stays at height 0 and the target is lowered instead. Scaling it by the distance
  // makes the tilt depend on the parameter alone: 0.5 looks down about 27 degrees from any
  // distance.
  viewer.target = Vector(0.0f, -numberParam(p, 4) * distance, 0.0f);
  viewer.fov = numberParam(p, 3);
  renderScene(s, t);
}

// ---- the star field ---------------------------------------------------------------------------

constexpr float kStarField = 500.0f;  // the field's edge; stars wrap around within it

void drawStars(Scene* scene, float, void** p) {
  SceneOuttro& s = outtro(scene);
  const float dt = frameTime();
  // A parameter of 1 moves the stars by one whole field per second along that axis.
  for (int axis = 0; axis < 3; ++axis) s.starOffset[axis] += dt * numberParam(p, axis) * kStarField;
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_STENCIL_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(75.0, static_cast<double>(windowWidth()) / static_cast<double>(windowHeight()),
                 1.0, 1000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // With the test always passing and depth writes off, stars are drawn over whatever is there and
  // leave no depth behind.
  glDepthFunc(GL_ALWAYS);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POINT_SMOOTH);  // stays on
  for (const float* star : s.stars) {
    // fmod keeps the sign of its first argument, hence the two offsets: a remainder of 120 gives
    // 130, and -120 gives 390, the same as a remainder of 380 would.
    float d = std::fmod(star[2] + s.starOffset[2], kStarField);
    d += d >= 0.0f ? 10.0f : 510.0f;  // 10 to 510 in front of the eye
    // Opacity falls from about 0.98 at distance 10 to 0 at 510, so a star that wraps to the far
    // end appears there unseen.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f - d / 510.0f);
    glPointSize(700.0f / (d + 50.0f));
    // OpenGL does not accept glPointSize between glBegin and glEnd, so every star needs its own
    // pair.
    glBegin(GL_POINTS);
    glVertex3f(std::fmod(star[0] + s.starOffset[0], kStarField) - 250.0f,
               std::fmod(star[1] + s.starOffset[1], kStarField) - 250.0f, -d);
    glEnd();
  }
  // The scroller and the copper bars draw in -1 to 1 coordinates and set no matrices themselves,
  // so the perspective must not stay behind. GL_PROJECTION is still the selected matrix on return.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
}

// The preloads read their files when given a new name.
const SceneFunctionEntry kSceneOuttroFunctions[] = {
    {"drawScroller", drawScroller, 7},
    {"preloadFont", preloadFont, 1, -1, true},
    {"preloadText", preloadText, 1, -1, true},
    {"showCopperBars", showCopperBars, 9},
    {"showVectorBalls", showVectorBalls, 5},
    {"preloadVectorBalls", preloadVectorBalls, 1, -1, true},
    {"drawStars", drawStars, 3},
};

}  // namespace

const SceneTable kSceneOuttroTable = {"SceneOuttro", kSceneOuttroFunctions,
                                      constructSceneAs<SceneOuttro>, destroySceneAs<SceneOuttro>};

float scrollerGlyphEdge(unsigned char code) {
  if (code >= 'A' && code <= 'Z') return static_cast<float>(95 - code) / kGlyphRows;
  // ASCII lower case lies 32 above the capitals, as 127 does above 95: 'a' gives 127 - 97 = 30,
  // the row 'A' gets from 95 - 65.
  if (code >= 'a' && code <= 'z') return static_cast<float>(127 - code) / kGlyphRows;
  switch (code) {
    case '.':
      return 4.0f / kGlyphRows;
    case ',':
      return 3.0f / kGlyphRows;
    case '!':
      return 2.0f / kGlyphRows;
    case '?':
      return 1.0f / kGlyphRows;
    case '-':
      return 0.0f;
    default:
      return 31.0f / kGlyphRows;  // the blank
  }
}

SceneOuttro::SceneOuttro() {
  registerSceneTable(*this, kSceneOuttroTable);
  progress("Loading %s", name);
  loadTexture(kCopperBarTexture, 1);
  // The remainder stays below kStarField, so every star starts inside the field that drawStars
  // wraps.
  for (float* star : stars)
    for (int axis = 0; axis < 3; ++axis) star[axis] = static_cast<float>(demoRand() % 500);
}
