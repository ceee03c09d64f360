#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "base/progress.h"
#include "base/random.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenes/scene_outtro.h"
#include "scenes/vector_ball_file.h"
#include "tests/scenes/scene_params.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scene_files.h"  // the ASE writer
#include "texture/texture.h"

namespace {

// 200 x 150: at zoom 1 a scroller cell is 10 pixels wide and 10 high, cell i from x = 10 i.
constexpr int kWidth = 200, kHeight = 150;
constexpr int kGlyphHeight = 8;  // pixels per glyph row of the test font

using Params = SceneParams;

// Glyph row r of the test font (0 = '-' at the bottom) in its own colour; row 31, the blank, is
// transparent through the mask.
Rgb glyphColour(int row) {
  return {static_cast<std::uint8_t>(40 + row * 6), 200, static_cast<std::uint8_t>(250 - row * 6)};
}

void writeTestFont(const char* path) {
  TestImage picture(8, 32 * kGlyphHeight), mask(8, 32 * kGlyphHeight);
  for (int y = 0; y < picture.height; ++y) {
    const int row = 31 - y / kGlyphHeight;  // pictures are given top row first
    for (int x = 0; x < 8; ++x) {
      picture.at(x, y) = glyphColour(row);
      mask.at(x, y) = row == 31 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    }
  }
  writeFile(std::string(path) + ".bmp", bmp24(picture));
  writeFile(std::string(path) + "_mask.bmp", bmp24(mask));
}

bool near(const Pixel& p, Rgb c, int tolerance = 8) {
  return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
         std::abs(p.b - c.b) <= tolerance;
}

std::string show(const Pixel& p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// The glyph row a pixel shows, or -1 for the black background.
int glyphAt(int x, int y) {
  const Pixel p = readPixel(x, y);
  for (int row = 0; row < 31; ++row)
    if (near(p, glyphColour(row), 3)) return row;
  return -1;
}

std::string ballFileBytes(const std::vector<VectorBall>& balls) {
  const std::vector<std::uint8_t> bytes = encodeVectorBalls(balls);
  return std::string(bytes.begin(), bytes.end());
}

class SceneOuttroTest : public GlTest {
 protected:
  SceneOuttroTest() : GlTest(kWidth, kHeight) {}
  void SetUp() override {
    GlTest::SetUp();
    progressReset();
    textureManagerReset();
    demoRandReset();
    clockReset();
    writeFile("data/copperbar.bmp", bmp24(TestImage(8, 8, {255, 255, 255})));
    scene = std::make_unique<SceneOuttro>();
    clearScreen(0, 0, 0, 1);
  }

  void call(const char* function, Params params, float t = 0.0f) {
    SceneFunction f = scene->findFunction(function);
    ASSERT_NE(f, nullptr) << function;
    f(scene.get(), t, params.data());
  }

  // Font and text loaded; the scroller then stands still at the given position.
  void prepareScroller(const std::string& text, float scrollPosition) {
    writeTestFont("data/font");
    writeFile("data/text.txt", text);
    call("preloadFont", Params("data\\font"));
    call("preloadText", Params("data\\text.txt"));
    scene->scrollPosition = scrollPosition;
  }

  // Straight scroller at zoom 1 (zoom parameter -1) and vertical position y, not scrolling.
  void drawStraight(float y = 0.0f) { call("drawScroller", {0, -1, 0, 0, 1, 0, y}); }

  // One frame of the demo clock, so that clockFrameTime() is 0.01 s.
  static void advanceOneFrame() {
    clockStart();
    clockUpdate();
  }

  std::unique_ptr<SceneOuttro> scene;
};

}  // namespace

TEST_F(SceneOuttroTest, ConstructionRegistersLoadsTheBarsAndFillsTheStarsFromTheGenerator) {
  EXPECT_STREQ(scene->name, "SceneOuttro");
  const char* expected[] = {"drawScroller",   "preloadFont",     "preloadText",
                            "showCopperBars", "showVectorBalls", "preloadVectorBalls",
                            "drawStars"};
  ASSERT_EQ(scene->fCount, 7);
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(scene->functionNames[i], expected[i]);
  EXPECT_EQ(progressStep(), 1);
  EXPECT_STREQ(progressText(), "Loading SceneOuttro");
  ASSERT_EQ(textureCount(), 1);
  EXPECT_STREQ(textureName(0), "data\\copperbar");
  EXPECT_EQ(textureWrap(0), 1);
  EXPECT_FLOAT_EQ(scene->scrollPosition, -20.0f);
  EXPECT_EQ(scene->spinAngle, 0.0f);
  EXPECT_EQ(scene->text.size(), 0u);
  EXPECT_EQ(scene->lights, std::nullopt);

  demoRandReset();  // x, y, z of every star in turn
  for (const float* star : scene->stars)
    for (int axis = 0; axis < 3; ++axis)
      ASSERT_EQ(star[axis], static_cast<float>(demoRand() % 500));
}

TEST_F(SceneOuttroTest, WithoutTheCopperBarTextureConstructionEnds) {
  std::filesystem::remove("data/copperbar.bmp");
  EXPECT_EXIT(SceneOuttro(), ::testing::ExitedWithCode(255),
              "Texture data.copperbar.bmp not found");
}

TEST(ScrollerGlyphs, CapitalsPunctuationAndTheBlankHaveTheirRows) {
  const struct {
    unsigned char code;
    int row;
  } cases[] = {{'A', 30}, {'Z', 5},  {'M', 18}, {'a', 30}, {'z', 5},  {'.', 4},  {',', 3},
               {'!', 2},  {'?', 1},  {'-', 0},  {' ', 31}, {'0', 31}, {'9', 31}, {'\n', 31},
               {'@', 31}, {'[', 31}, {'`', 31}, {'{', 31}, {0xC4, 31}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(scrollerGlyphEdge(c.code), c.row / 32.0f) << "code " << int(c.code);
}

// ---- the scroller ------------------------------------------------------------------------------

TEST_F(SceneOuttroTest, TheScrollerNeedsFontAndText) {
  EXPECT_EXIT(drawStraight(), ::testing::ExitedWithCode(255),
              "Calling drawScroller w/o font or text!");
  writeTestFont("data/font");
  call("preloadFont", Params("data\\font"));
  EXPECT_EXIT(drawStraight(), ::testing::ExitedWithCode(255),
              "Calling drawScroller w/o font or text!");
}

TEST_F(SceneOuttroTest, AMissingOrEmptyTextEndsTheProgramNamingIt) {
  EXPECT_EXIT(call("preloadText", Params("data\\credits.txt")), ::testing::ExitedWithCode(255),
              "Scroller text data.credits.txt not found!");
  writeFile("data/empty.txt", "");
  EXPECT_EXIT(call("preloadText", Params("data\\empty.txt")), ::testing::ExitedWithCode(255),
              "Scroller text data.empty.txt is empty!");
  writeFile("data/nul.txt", std::string("\0AB", 3));
  EXPECT_EXIT(call("preloadText", Params("data\\nul.txt")), ::testing::ExitedWithCode(255),
              "Scroller text data.nul.txt is empty!");
}

TEST_F(SceneOuttroTest, ATextIsReadOncePerNameUnchangedWithItsLineEnds) {
  writeFile("data/text.txt", "HELLO\r\nWORLD\n");
  call("preloadText", Params("data\\text.txt"));
  EXPECT_STREQ(scene->text.data(), "HELLO\r\nWORLD\n");
  EXPECT_EQ(scene->textLength(), 13u);
  writeFile("data/text.txt", "CHANGED");
  call("preloadText", Params("data\\text.txt"));  // the same name: nothing is read
  EXPECT_STREQ(scene->text.data(), "HELLO\r\nWORLD\n");
  writeFile("data/other.txt", std::string("AB\0CD", 5));
  call("preloadText", Params("data\\other.txt"));
  EXPECT_STREQ(scene->textName, "data\\other.txt");
  EXPECT_EQ(scene->textLength(), 2u);  // the text ends at its first NUL

  writeTestFont("data/font");
  call("preloadFont", Params("data\\font"));
  call("preloadFont", Params("data\\font"));
  EXPECT_EQ(textureCount(), 2);  // the bars and the font, once
  EXPECT_STREQ(scene->fontName, "data\\font");
}

TEST_F(SceneOuttroTest, TheTextEntersFromTheRightAfterBlankCells) {
  prepareScroller("AB", kScrollStart);
  drawStraight();
  for (int x = 0; x < kWidth; ++x) ASSERT_EQ(glyphAt(x, 75), -1) << "x " << x;  // all blank

  // Half a character on: the first letter shows at the right edge, in cell 19.
  clearScreen(0, 0, 0, 1);
  scene->scrollPosition = -19.5f;
  drawStraight();
  EXPECT_EQ(glyphAt(197, 75), 30);
  EXPECT_EQ(glyphAt(192, 75), -1);
}

TEST_F(SceneOuttroTest, TheTextRepeatsEndlesslyAndLowerCaseLooksLikeCapitals) {
  const struct {
    const char* text;
    float position;
    std::vector<int> rows;  // of cells 0, 1, 2, 3
  } cases[] = {
      {"AB", 0.0f, {30, 29, 30, 29}},
      {"AB", 1.0f, {29, 30, 29, 30}},
      {"AB", 1001.0f, {29, 30, 29, 30}},
      {"ab", 0.0f, {30, 29, 30, 29}},
      {"Z.?-", 0.0f, {5, 4, 1, 0}},
      {"A1 B", 0.0f, {30, -1, -1, 29}},  // digits and blanks show the blank glyph
      {"A\nB", 0.0f, {30, -1, 29, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.position));
    scene->textName[0] = '\0';  // read the next text
    prepareScroller(c.text, c.position);
    clearScreen(0, 0, 0, 1);
    drawStraight();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(glyphAt(10 * i + 5, 75), c.rows[i]) << "cell " << i;
  }
}

TEST_F(SceneOuttroTest, TheScrollerStandsAtItsHeightOrSwingsOnItsWave) {
  prepareScroller("A", 0.0f);
  // Cell 3's glyph centre, window rows from the bottom, for wave length 0.5 and amplitude 1 at
  // zoom 1 and time 0: mode 1 one sine, mode 2 two, anything else straight.
  const struct {
    float mode;
    float position;
    float centre;
  } cases[] = {{0, 0.0f, 75.0f},  {0, 0.5f, 112.5f}, {7, 0.0f, 75.0f},
               {1, 0.0f, 97.04f}, {2, 0.0f, 68.19f}, {1.9f, 0.0f, 97.04f}};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.position));
    clearScreen(0, 0, 0, 1);
    call("drawScroller", {0, -1, c.mode, 0, 0.5f, 1, c.position});
    // The lit rows of the two columns beside the cell's middle (x = 35), averaged.
    float centre = 0;
    for (int x : {34, 35}) {
      int low = kHeight, high = -1;
      for (int y = 0; y < kHeight; ++y)
        if (readPixel(x, y).g > 100) {
          low = std::min(low, y);
          high = std::max(high, y);
        }
      ASSERT_GE(high, 0);
      EXPECT_NEAR(high - low + 1, 10, 1);  // half height zoom / 15
      centre += (low + high + 1) / 4.0f;
    }
    EXPECT_NEAR(centre, c.centre, 1.0f);
  }
}

TEST_F(SceneOuttroTest, ScrollingAdvancesTenCharactersPerSecondOfSpeedAndZoomWidensTheCells) {
  prepareScroller("AB", kScrollStart);
  advanceOneFrame();
  call("drawScroller", {2, -1, 0, 0, 1, 0, 0});
  EXPECT_NEAR(scene->scrollPosition, -20.0f + 0.01f * 2 * 10, 1e-4f);
  GLboolean writes = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_TRUE(writes);
  EXPECT_EQ(integerState(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integerState(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);

  // Zoom parameter -0.5 gives zoom 2: cells 20 pixels wide, 20 high, from x = 2 (10 i - 100).
  scene->scrollPosition = 0.0f;
  clearScreen(0, 0, 0, 1);
  call("drawScroller", {0, -0.5f, 0, 0, 1, 0, 0});
  EXPECT_EQ(glyphAt(100 + 5, 75), 30);  // cell 10 = "A"
  EXPECT_EQ(glyphAt(100 + 25, 75), 29);
  EXPECT_EQ(glyphAt(105, 75 + 8), 30);
  EXPECT_EQ(glyphAt(105, 75 + 12), -1);
}

// ---- copper bars -------------------------------------------------------------------------------

TEST_F(SceneOuttroTest, CopperBarsFromBackToFrontDarkerAndThinnerFarAway) {
  // Three bars a quarter turn apart: y = sin(-i pi / 4) x 0.8; colour (1, 0.5, 0.25) x b with
  // b = 1 - 0.5 i / 3.
  call("showCopperBars", {3, 0.5f, 0, 0, 0.4f, 0.8f, 1, 0.5f, 0.25f});
  auto rowOf = [](float y) { return static_cast<int>((y + 1.0f) * kHeight / 2.0f); };
  EXPECT_TRUE(near(readPixel(100, rowOf(0.0f)), {255, 128, 64}, 3))
      << show(readPixel(100, rowOf(0)));
  EXPECT_TRUE(near(readPixel(10, rowOf(-0.5657f)), {213, 106, 53}, 3));
  EXPECT_TRUE(near(readPixel(190, rowOf(-0.8f)), {170, 85, 43}, 3));
  EXPECT_EQ(readPixel(100, rowOf(0.5f)).r, 0);
  // The front bar is 0.17 high (about 13 rows), the last 2/3 of that.
  int front = 0, last = 0;
  for (int y = 0; y < kHeight; ++y) {
    front += near(readPixel(100, y), {255, 128, 64}, 3);
    last += near(readPixel(100, y), {170, 85, 43}, 3);
  }
  EXPECT_NEAR(front, 13, 1);
  EXPECT_NEAR(last, 8, 1);
  GLboolean writes = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_FALSE(writes);  // left off
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_REPEAT);

  // All at one height: the front bar, drawn last, is the one seen.
  clearScreen(0, 0, 0, 1);
  call("showCopperBars", {3, 0.5f, 0, 0, 0.4f, 0, 1, 0.5f, 0.25f});
  EXPECT_TRUE(near(readPixel(100, rowOf(0)), {255, 128, 64}, 3));
}

TEST_F(SceneOuttroTest, CopperBarCountsAndWaveModes) {
  call("showCopperBars", {0, 0.5f, 0, 0, 0.4f, 0.5f, 1, 1, 1});
  for (int y = 0; y < kHeight; y += 5) ASSERT_EQ(readPixel(100, y).r, 0);  // count 0: nothing
  // One bar at full brightness; at t = 0.25 with speed 2 the phase is pi / 2: mode 1 puts it at
  // (sin(1.9 pi / 2) + 1) x 0.6 x 0.5, any other mode at 0.6.
  const struct {
    float mode;
    float y;
  } cases[] = {{0, 0.6f}, {1, (std::sin(1.9f * 1.5707964f) + 1.0f) * 0.3f}, {3, 0.6f}};
  for (const auto& c : cases) {
    clearScreen(0, 0, 0, 1);
    call("showCopperBars", {1.9f, 0.2f, c.mode, 2, 0.4f, 0.6f, 0, 1, 0}, 0.25f);
    const int row = static_cast<int>((c.y + 1.0f) * kHeight / 2.0f);
    EXPECT_TRUE(near(readPixel(50, row), {0, 255, 0}, 3)) << "mode " << c.mode;
    EXPECT_EQ(readPixel(50, row - 10).g, 0) << "mode " << c.mode;
  }
}

// ---- the star field ----------------------------------------------------------------------------

TEST_F(SceneOuttroTest, StarsClearDepthAndStencilButDrawOverTheColours) {
  clearScreen(0.5f, 0, 0, 1);
  glClearDepth(0.25);
  glClearStencil(3);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glClearDepth(1.0);  // what drawStars clears to
  glClearStencil(0);
  glEnable(GL_STENCIL_TEST);
  for (float* star : scene->stars) star[0] = star[1] = 250, star[2] = 0;  // one at the centre
  call("drawStars", {0, 0, 0});
  float depth = 0;
  glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f);
  GLint stencil = -1;
  glReadPixels(3, 3, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencil);
  EXPECT_EQ(stencil, 0);
  EXPECT_TRUE(near(readPixel(3, 3), {128, 0, 0}, 2));  // the colour buffer is not cleared
  const Pixel centre = readPixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.g, 200) << show(centre);  // d = 10: nearly opaque white, 11.7 pixels wide

  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
  EXPECT_EQ(integerState(GL_DEPTH_FUNC), GL_LEQUAL);
  GLboolean writes = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_TRUE(writes);
  EXPECT_EQ(integerState(GL_MATRIX_MODE), GL_PROJECTION);
  for (GLenum matrix : {GL_PROJECTION_MATRIX, GL_MODELVIEW_MATRIX}) {
    float m[16];
    glGetFloatv(matrix, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);
  }
}

TEST_F(SceneOuttroTest, StarsComeTowardsTheViewerAndWrapToTheFarEnd) {
  for (float* star : scene->stars) star[0] = star[1] = 250, star[2] = 0;
  advanceOneFrame();
  // Offsets grow by 0.01 s x speed x 500 a frame; the depth of a star is its z plus the
  // offset wrapped into 10 to 510, and its point size 700 / (depth + 50).
  const struct {
    float speed;
    float size;
  } cases[] = {
      {0.0f, 700.0f / 60.0f},     // offset 0: depth 10
      {20.0f, 700.0f / 160.0f},   // offset 100: depth 110
      {-40.0f, 700.0f / 460.0f},  // offset 100 - 200 = -100 wraps to 410
  };
  for (const auto& c : cases) {
    call("drawStars", {0, 0, c.speed});
    float size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_NEAR(size, c.size, 0.01f) << "speed " << c.speed;
  }
  EXPECT_NEAR(scene->starOffset[2], -100.0f, 0.01f);

  // Across: a star moved half the field to the right.
  clearScreen(0, 0, 0, 1);
  scene->starOffset[2] = 0;
  call("drawStars", {10, 0, 0});  // x offset 50: the star at x = 50 of depth 10
  EXPECT_NEAR(scene->starOffset[0], 50.0f, 0.01f);
  EXPECT_LT(readPixel(kWidth / 2, kHeight / 2).g, 40);
}

// ---- vector balls ------------------------------------------------------------------------------

TEST_F(SceneOuttroTest, ABallFileBecomesLightsWithBallFlaresAndOneDefaultViewer) {
  writeFile("data/balls.kvv",
            ballFileBytes({{1.5f, 1, 0, 0.25f, -1, 2, 3}, {0.5f, 0, 1, 0, 4, 5, -6}}));
  call("preloadVectorBalls", Params("data\\balls.kvv"));
  ASSERT_TRUE(scene->lights);
  ASSERT_EQ(scene->lights->size(), 2u);
  const Light& first = *(*scene->lights)[0];
  const Light& second = *(*scene->lights)[1];
  EXPECT_STREQ(first.name, "light0");
  EXPECT_STREQ(second.name, "light1");
  EXPECT_EQ(first.intensity, 1.5f);
  EXPECT_EQ(first.color[2], 0.25f);
  EXPECT_EQ(second.position.z, -6.0f);
  for (const auto& light : *scene->lights) {
    EXPECT_EQ(light->flareType, kFlareBall);
    EXPECT_EQ(light->flareStrength, 1.0f);
    EXPECT_EQ(light->active, 0);
  }
  ASSERT_TRUE(scene->viewers);
  ASSERT_EQ(scene->viewers->size(), 1u);
  EXPECT_EQ((*scene->viewers)[0]->fov, 90.0f);
  ASSERT_TRUE(scene->meshes);
  EXPECT_TRUE(scene->meshes->empty());
  EXPECT_EQ(scene->activeLights, std::nullopt);
  EXPECT_EQ(scene->currentViewer, 0);
  EXPECT_STREQ(scene->vectorBallFile, "data\\balls.kvv");

  // The same name again loads nothing; another name replaces the balls.
  (*scene->lights)[0]->intensity = 7;
  call("preloadVectorBalls", Params("data\\balls.kvv"));
  EXPECT_EQ((*scene->lights)[0]->intensity, 7.0f);
  writeFile("data/none.kvv", ballFileBytes({}));
  call("preloadVectorBalls", Params("data\\none.kvv"));
  ASSERT_TRUE(scene->lights);
  EXPECT_TRUE(scene->lights->empty());
}

TEST_F(SceneOuttroTest, ABallFileThatCannotBeReadEndsTheProgramNamingIt) {
  EXPECT_EXIT(call("preloadVectorBalls", Params("data\\gone.kvv")), ::testing::ExitedWithCode(255),
              "Vector-ball file data.gone.kvv not found!");
  std::string cut = ballFileBytes({{1, 1, 1, 1, 0, 0, 0}});
  cut.resize(cut.size() - 1);
  writeFile("data/cut.kvv", cut);
  EXPECT_EXIT(
      call("preloadVectorBalls", Params("data\\cut.kvv")), ::testing::ExitedWithCode(255),
      "Vector-ball file data.cut.kvv is damaged: 31 bytes are not a ball count and 28 per ball");
}

namespace {

// Two balls as the lights of a scene file with its camera, as an exporter writes them.
AseScene twoBallScene() {
  AseScene scene;
  scene.comment = "AsciiExport Version  2,00 - balls";
  for (int i = 0; i < 2; ++i) {
    AseLight& light = scene.lights.emplace_back();
    light.name = "Ball0" + std::to_string(i + 1);
    light.position = {static_cast<float>(i) * 10.0f, 2.0f, 3.0f};  // the file's axes, z up
    light.color = {1.0f, 0.5f * static_cast<float>(i), 0.25f};
    light.intensity = 1.0f + static_cast<float>(i);
    light.on = true;
  }
  scene.cameras.emplace_back();
  return scene;
}

}  // namespace

TEST_F(SceneOuttroTest, AnAseFileGivesItsLightsAsBallsAndWritesTheirBallFileBeside) {
  writeFile("data/balls.ase", aseText(twoBallScene()));
  pakInit("zun.pak");
  call("preloadVectorBalls", Params("data\\balls.ase"));
  ASSERT_TRUE(scene->lights);
  ASSERT_EQ(scene->lights->size(), 2u);
  for (const auto& light : *scene->lights) {
    EXPECT_EQ(light->flareType, kFlareBall);
    EXPECT_EQ(light->flareStrength, 1.0f);
    EXPECT_EQ(light->active, 0);  // the file's "use light" is overridden
  }
  const Light& second = *(*scene->lights)[1];
  EXPECT_EQ(second.position, Vector(10, 3, -2));  // in the player's axes
  EXPECT_EQ(second.intensity, 2.0f);
  ASSERT_TRUE(scene->viewers);
  EXPECT_EQ(scene->viewers->size(), 1u);  // the file's camera
  EXPECT_STREQ(scene->vectorBallFile, "data\\balls.ase");

  // The ball file beside it reads back the same balls, named by their index.
  ASSERT_TRUE(std::filesystem::exists("data/balls.kvv"));
  call("preloadVectorBalls", Params("data\\balls.kvv"));
  ASSERT_EQ(scene->lights->size(), 2u);
  EXPECT_STREQ((*scene->lights)[1]->name, "light1");
  EXPECT_EQ((*scene->lights)[1]->position, Vector(10, 3, -2));
  EXPECT_EQ((*scene->lights)[1]->color[1], 0.5f);
  EXPECT_EQ((*scene->lights)[1]->intensity, 2.0f);

  // The extension in any case of letters.
  call("preloadVectorBalls", Params("data\\balls.ASE"));
  EXPECT_EQ(scene->lights->size(), 2u);
  EXPECT_EQ((*scene->lights)[0]->flareType, kFlareBall);
  EXPECT_EXIT(call("preloadVectorBalls", Params("data\\gone.ase")), ::testing::ExitedWithCode(255),
              "File data.gone.ase not found");
  pakExit();
}

// The camera circles the y axis at its distance and looks down from its height; the balls
// are the ball sprite in their colours, nearer ones hiding farther ones.
TEST_F(SceneOuttroTest, VectorBallsAreDrawnThroughACameraCirclingTheYAxis) {
  writeFile("data/flare_vectorball.bmp", bmp24(TestImage(8, 8, {255, 255, 255})));
  writeFile("data/balls.kvv", ballFileBytes({{1, 0, 0, 1, 0, 0, -10}, {1, 1, 0, 0, 0, 0, 10}}));
  call("preloadVectorBalls", Params("data\\balls.kvv"));
  advanceOneFrame();
  call("showVectorBalls", {20, 0, 100, 60, 0});
  Viewer& viewer = *(*scene->viewers)[0];
  EXPECT_EQ(viewer.position, Vector(0, 0, 100));
  EXPECT_EQ(viewer.target, Vector(0, 0, 0));
  EXPECT_EQ(viewer.fov, 60.0f);
  for (const auto& light : *scene->lights) EXPECT_EQ(light->flareSize, 20.0f);
  // The red ball at z = 10 is in front of the blue one at z = -10.
  EXPECT_TRUE(near(readPixel(kWidth / 2, kHeight / 2), {255, 0, 0}, 2))
      << show(readPixel(kWidth / 2, kHeight / 2));
  EXPECT_EQ(readPixel(5, 5).r, 0);

  // A quarter turn a second for 0.01 s (the angle accumulates), looking down from 0.5 x 100.
  clearScreen(0, 0, 0, 1);
  call("showVectorBalls", {20, 25, 100, 60, 0.5f});
  EXPECT_NEAR(scene->spinAngle, 0.01f * 25 * 2 * 3.1415927f, 1e-5f);
  EXPECT_NEAR(viewer.position.x, std::sin(scene->spinAngle) * 100, 1e-3f);
  EXPECT_NEAR(viewer.position.z, std::cos(scene->spinAngle) * 100, 1e-3f);
  EXPECT_EQ(viewer.target, Vector(0, -50, 0));
  GLboolean writes = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_TRUE(writes);
}

TEST_F(SceneOuttroTest, BallsBeforeAnyBallFileEndTheProgram) {
  EXPECT_EXIT(call("showVectorBalls", {20, 0, 100, 60, 0}), ::testing::ExitedWithCode(255),
              "Scene SceneOuttro: no viewers defined!");
}
