#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/flares.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "texture/texture.h"

namespace {

constexpr int kSide = 64;  // window pixels; 4 pixels per world unit below

// A BMP of 16 x 16 pixels. 24 bits: one colour. 8 bits: a magenta (transparent) left half and
// an opaque white right half.
std::string bmp(int bits, std::uint8_t r = 0, std::uint8_t g = 0, std::uint8_t b = 0) {
  const int side = 16;
  if (bits != 8) return bmp24(TestImage(side, side, Rgb{r, g, b}));
  std::vector<std::uint8_t> indices(side * side);
  for (int i = 0; i < side * side; ++i) indices[i] = i % side < side / 2 ? 0 : 1;
  return bmp8(side, side, {Rgb{255, 0, 255}, Rgb{255, 255, 255}}, indices, 2);
}

class FlareTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    textureManagerReset();
    // Light<i> is green of level 30 i, so a glow tells which of the seven it used.
    for (int i = 1; i <= 7; ++i)
      writeFile("data/light" + std::to_string(i) + ".bmp",
                bmp(24, 0, static_cast<std::uint8_t>(30 * i), 0));
    writeFile("data/flare_normal.bmp", bmp(24, 255, 255, 255));
    writeFile("data/flare_vectorball.bmp", bmp(8));
    openTestWindow(kSide, kSide);
    loadLightTextures();
    setUp2D(kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-8, 8, -8, 8, -10, 10);
    glMatrixMode(GL_MODELVIEW);
  }

  static void clear(float grey) { clearScreen(grey, grey, grey, 0); }

  // The viewer looking down -z: right (1, 0, 0), down (0, -1, 0).
  static void draw(Light& light, float fade = 1.0f) {
    drawFlare(light, Vector(0, -1, 0), Vector(1, 0, 0), 0.0f, fade);
    glFinish();
  }

  static std::vector<Pixel> centreRow() { return readRow(kSide / 2, 0, kSide); }

  // Width in pixels of the run where a channel shows, along the centre row.
  static int width(int channel) {
    int n = 0;
    for (const Pixel& p : centreRow())
      if (p.channel(channel) > 8) ++n;
    return n;
  }

  static int centre(int channel) { return centreRow()[kSide / 2].channel(channel); }
};

enum { kRed = 0, kGreen = 1, kBlue = 2 };

void makeMagenta(Light& light, float size, bool glow, float intensity, float strength) {
  light.color[0] = 1;
  light.color[1] = 0;
  light.color[2] = 1;
  light.flareSize = size;
  light.glow = glow ? 1 : 0;
  light.intensity = intensity;
  light.flareStrength = strength;
}

}  // namespace

TEST_F(FlareTest, GlowAndMainSquareSizes) {
  // Size 2, glow on, intensity 3: glow half size 1 (8 pixels), main 1 x 0.5 x 3 = 1.5 (12).
  Light light;
  makeMagenta(light, 2, true, 3, 1);
  draw(light);
  EXPECT_EQ(width(kGreen), 8);
  EXPECT_EQ(width(kRed), 12);
  EXPECT_EQ(width(kBlue), 12);
  EXPECT_NEAR(centre(kGreen), 150, 2);  // colour index 5: "data\Light5"
  EXPECT_EQ(integerState(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integerState(GL_BLEND_DST), GL_ONE);
  GLboolean writes = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_EQ(writes, GL_FALSE);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(FlareTest, MainSquareWithoutGlowAndDimLight) {
  Light light;
  makeMagenta(light, 2, false, 0.5f, 1);  // half size 2 x 0.5 = 1: 8 pixels
  draw(light);
  EXPECT_EQ(width(kRed), 8);
  EXPECT_EQ(width(kGreen), 0);
  EXPECT_NEAR(centre(kRed), 255, 1);
}

TEST_F(FlareTest, StrengthZeroDrawsOnlyTheGlowAndDarkColoursNone) {
  Light light;
  makeMagenta(light, 2, true, 1, 0);
  draw(light);
  EXPECT_EQ(width(kGreen), 8);
  EXPECT_EQ(width(kRed), 0);
  clear(0);
  Light grey;
  makeMagenta(grey, 2, true, 1, 1);
  grey.color[0] = grey.color[1] = grey.color[2] = 0.4f;  // index 0: no glow
  draw(grey);
  EXPECT_EQ(width(kGreen), 8);  // only the main square, grey: 2 x 0.5 = 1
  EXPECT_NEAR(centre(kGreen), 102, 2);
}

TEST_F(FlareTest, NegativeStrengthDarkensThePicture) {
  clear(1);
  Light light;
  makeMagenta(light, 2, false, 1, -0.4f);
  light.color[0] = 1;
  light.color[1] = 0.5f;
  light.color[2] = 0;
  draw(light);
  EXPECT_EQ(integerState(GL_BLEND_SRC), GL_ZERO);
  EXPECT_EQ(integerState(GL_BLEND_DST), GL_ONE_MINUS_SRC_COLOR);
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 0.4f);
  EXPECT_FLOAT_EQ(colour[1], 0.2f);
  EXPECT_FLOAT_EQ(colour[2], 0.0f);
  EXPECT_FLOAT_EQ(colour[3], 1.0f);
  // White behind becomes 1 - (0.4, 0.2, 0).
  EXPECT_NEAR(centre(kRed), 153, 2);
  EXPECT_NEAR(centre(kGreen), 204, 2);
  EXPECT_NEAR(centre(kBlue), 255, 1);
}

TEST_F(FlareTest, FadeScalesTheColour) {
  Light light;
  makeMagenta(light, 2, false, 1, 0.5f);
  draw(light, 0.5f);
  EXPECT_NEAR(centre(kRed), 64, 2);  // 1 x 0.5 x 0.5
}

TEST_F(FlareTest, BallFlareWritesDepthWhereItIsOpaque) {
  Light ball;
  ball.flareType = kFlareBall;
  ball.flareSize = 10;  // half size 5: 40 pixels, from 12 to 51
  ball.color[0] = 1;
  ball.color[1] = 0.5f;
  ball.color[2] = 0;
  draw(ball);
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(integerState(GL_ALPHA_TEST_FUNC), GL_GREATER);
  EXPECT_EQ(integerState(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integerState(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  float depth[kSide];
  glReadPixels(0, kSide / 2, kSide, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
  EXPECT_EQ(depth[16], 1.0f);           // the transparent left half of the sprite
  EXPECT_NEAR(depth[45], 0.5f, 1e-3f);  // the opaque right half
  EXPECT_EQ(depth[55], 1.0f);           // outside the square
  auto row = centreRow();
  EXPECT_NEAR(row[45].r, 255, 1);
  EXPECT_NEAR(row[45].g, 128, 2);
  EXPECT_EQ(row[16].r, 0);
}

TEST_F(FlareTest, NothingForNoSizeOrAVolumetricLight) {
  Light none;
  makeMagenta(none, 0, true, 1, 1);
  draw(none);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));  // the common set-up still runs
  Light beam;
  makeMagenta(beam, 2, true, 1, 1);
  beam.type = kObjectVolLight;
  draw(beam);
  EXPECT_EQ(width(kRed) + width(kGreen), 0);
}

TEST_F(FlareTest, FlareFollowsItsPositionTrack) {
  Light light;
  makeMagenta(light, 2, false, 1, 1);
  Animation track;
  track.type = kTrackPosition;
  track.allocKeys(1);
  track.insertKey(0, 4, 0, 0);
  light.addAnimation(track);
  draw(light);
  auto row = centreRow();
  EXPECT_EQ(row[32].r, 0);
  EXPECT_GT(row[48].r, 200);  // centre moved 4 units = 16 pixels right
}
