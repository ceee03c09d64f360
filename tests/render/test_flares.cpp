#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/flares.h"
#include "tests/support/test_support.h"
#include "texture/texture.h"

namespace {

constexpr int kSide = 64;  // window pixels; 4 pixels per world unit below

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}
void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v);
  out += static_cast<char>(v >> 8);
}

// An uncompressed BMP of 16 x 16 pixels. 24 bits: one colour. 8 bits: a magenta (transparent)
// left half and an opaque white right half.
std::string bmp(int bits, std::uint8_t r = 0, std::uint8_t g = 0, std::uint8_t b = 0) {
  const int side = 16;
  std::string out = "BM";
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 40);
  put32(out, side);
  put32(out, side);
  put16(out, 1);
  put16(out, static_cast<std::uint16_t>(bits));
  put32(out, 0);
  for (int i = 0; i < 5; ++i) put32(out, bits == 8 ? (i == 3 ? 2 : 0) : 0);
  if (bits == 8) {
    out += std::string("\xff\x00\xff\x00", 4);  // entry 0: magenta (blue, green, red, reserved)
    out += std::string("\xff\xff\xff\x00", 4);  // entry 1: white
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) out += static_cast<char>(x < side / 2 ? 0 : 1);
  } else {
    for (int i = 0; i < side * side; ++i) {
      out += static_cast<char>(b);
      out += static_cast<char>(g);
      out += static_cast<char>(r);
    }
  }
  return out;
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
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-8, 8, -8, 8, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    clear(0);
  }

  static void clear(float grey) {
    glClearColor(grey, grey, grey, 0);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // The viewer looking down -z: right (1, 0, 0), down (0, -1, 0).
  static void draw(Light& light, float fade = 1.0f) {
    drawFlare(light, Vector(0, -1, 0), Vector(1, 0, 0), 0.0f, fade);
    glFinish();
  }

  static std::vector<unsigned char> centreRow() {
    std::vector<unsigned char> row(4 * kSide);
    glReadPixels(0, kSide / 2, kSide, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    return row;
  }

  // Width in pixels of the run where a channel shows, along the centre row.
  static int width(int channel) {
    int n = 0;
    auto row = centreRow();
    for (int x = 0; x < kSide; ++x)
      if (row[4 * x + channel] > 8) ++n;
    return n;
  }

  static unsigned char centre(int channel) { return centreRow()[4 * (kSide / 2) + channel]; }

  static GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
  }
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
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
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
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_ZERO);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_COLOR);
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
  EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  float depth[kSide];
  glReadPixels(0, kSide / 2, kSide, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
  EXPECT_EQ(depth[16], 1.0f);           // the transparent left half of the sprite
  EXPECT_NEAR(depth[45], 0.5f, 1e-3f);  // the opaque right half
  EXPECT_EQ(depth[55], 1.0f);           // outside the square
  auto row = centreRow();
  EXPECT_NEAR(row[4 * 45], 255, 1);
  EXPECT_NEAR(row[4 * 45 + 1], 128, 2);
  EXPECT_EQ(row[4 * 16], 0);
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
  EXPECT_EQ(row[4 * 32], 0);
  EXPECT_GT(row[4 * 48], 200);  // centre moved 4 units = 16 pixels right
}
