// The end scroller's generated files: the font's glyph rows, the text, the vector-ball shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenes/scene_outtro.h"
#include "scenes/vector_ball_file.h"
#include "tests/content/show_tree.h"
#include "tests/support/test_support.h"
#include "texture/picture.h"

namespace {

Picture decodedJpeg(const std::string& name) {
  const std::string text = readFile(kShowDir / "data" / name);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  Picture picture;
  PictureRequest request;
  request.role = PictureRole::frame;
  EXPECT_EQ(decodeJpeg(bytes, request, picture).status, PictureStatus::ok) << name;
  return picture;
}

}  // namespace

// A column of 32 square glyph rows: the top one (the blank) transparent, every other one inked,
// with clear rows at each glyph's edges so that filtering never bleeds into a neighbour.
TEST(OuttroFiles, TheScrollerFontHasThirtyTwoGlyphRowsTheTopOneBlank) {
  const Picture font = decodedJpeg("scrollfont.jpg");
  const Picture mask = decodedJpeg("scrollfont_mask.jpg");  // top row first
  ASSERT_EQ(font.width, 128u);
  ASSERT_EQ(font.height, 32u * 128u);
  ASSERT_EQ(mask.width, font.width);
  ASSERT_EQ(mask.height, font.height);
  auto alphaAt = [&](std::uint32_t x, std::uint32_t y) {
    return mask.pixels[(y * mask.width + x) * 4];
  };
  auto inkOfRow = [&](int fromTop) {
    int ink = 0;
    for (std::uint32_t y = 0; y < 128; ++y)
      for (std::uint32_t x = 0; x < 128; ++x) ink += alphaAt(x, fromTop * 128 + y) > 128;
    return ink;
  };
  EXPECT_EQ(inkOfRow(0), 0) << "the blank";
  std::vector<int> inks;
  for (int row = 1; row < 32; ++row) {
    inks.push_back(inkOfRow(row));
    EXPECT_GT(inks.back(), 100) << "glyph row " << 31 - row;
    for (std::uint32_t x = 0; x < 128; ++x)
      for (std::uint32_t edge : {0u, 1u, 126u, 127u})
        ASSERT_LT(alphaAt(x, row * 128 + edge), 16) << "glyph row " << 31 - row << " at its edge";
  }
  // Glyph rows in their order: '.' (row 4) and '-' (row 0) are small, 'W' and 'M' large.
  auto inkOf = [&](int glyphRow) { return inks[static_cast<std::size_t>(30 - glyphRow)]; };
  EXPECT_LT(inkOf(4) * 5, inkOf(95 - 'W'));
  EXPECT_LT(inkOf(0) * 3, inkOf(95 - 'M'));
}

TEST(OuttroFiles, TheScrollerTextHasTheCreditsInCharactersTheFontHolds) {
  const std::string text = readFile(kShowDir / "data" / "scroller.txt");
  ASSERT_GT(text.size(), 100u);
  for (char c : text) {
    if (c == ' ' || c == '\n') continue;
    EXPECT_NE(scrollerGlyphEdge(static_cast<unsigned char>(c)), 31.0f / 32.0f)
        << "'" << c << "' would show as a blank";
  }
  EXPECT_NE(text.find("CODE BY"), std::string::npos);
  EXPECT_NE(text.find("GREETINGS"), std::string::npos);
}

TEST(OuttroFiles, TheVectorBallShapesAreAFewHundredLitBallsAroundTheOrigin) {
  for (const char* name : {"balls_sphere.kvv", "balls_zun.kvv"}) {
    SCOPED_TRACE(name);
    const std::string text = readFile(kShowDir / "data" / name);
    std::vector<VectorBall> balls;
    ASSERT_TRUE(
        decodeVectorBalls(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), balls));
    EXPECT_GE(balls.size(), 150u);
    EXPECT_LE(balls.size(), 600u);
    float reach = 0, brightest = 0;
    for (const VectorBall& b : balls) {
      EXPECT_GT(b.intensity, 0.5f);
      EXPECT_LT(b.intensity, 1.5f);
      for (float c : {b.red, b.green, b.blue}) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LE(c, 1.0f);
      }
      brightest = std::max({brightest, b.red, b.green, b.blue});
      reach = std::max(reach, std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z));
    }
    EXPECT_GT(reach, 80.0f);
    EXPECT_LT(reach, 150.0f);
    EXPECT_EQ(brightest, 1.0f);
  }
  // The knot comes as a scene file: its balls are omni lights, and it has the camera the
  // player looks through.
  const std::string knot = readFile(kShowDir / "data" / "balls_knot.ase");
  std::size_t lights = 0;
  for (std::size_t at = 0; (at = knot.find("*LIGHTOBJECT", at)) != std::string::npos; ++at)
    ++lights;
  EXPECT_GE(lights, 150u);
  EXPECT_LE(lights, 600u);
  EXPECT_NE(knot.find("*CAMERAOBJECT"), std::string::npos);
}
