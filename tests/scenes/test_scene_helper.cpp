/*
 * Runs the drawing functions registered by SceneHelper in a 64 x 64 window and compares pixels,
 * OpenGL state and the use of random numbers with values worked out beforehand. The fixture writes
 * small textures into a scratch directory, opens the window and builds the scene; a test then
 * packs its arguments in Params, runs a function by name through call and reads the picture back
 * with pixelAt. Where the picture depends on chance, upcomingRandoms reads the generator ahead and
 * resets it, so the test can predict the variant and count the draws. The movie and noise window
 * arithmetic is tested without a window.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/progress.h"
#include "base/random.h"
#include "base/text.h"
#include "base/window_size.h"
#include "scenes/scene_helper.h"
#include "scenes/scene_helper_textures.h"
#include "tests/scenes/scene_params.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "texture/texture.h"

namespace {

// Expected columns and rows are worked out for this size: one screen unit is 32 pixels, so x =
// -0.5 falls on column 16. A different size would invalidate the pixel positions written into the
// tests.
constexpr int kSize = 64;  // the test window, pixels

using Params = SceneParams;

// Pixel at window column x and row y counted from the top.
Pixel pixelAt(int x, int yFromTop) { return readPixel(x, kSize - 1 - yFromTop); }

// Compares channel by channel, with the limit included: at tolerance 6 a red of 94 still matches
// 100, and 93 does not. The slack absorbs rounding in blending and filtering; tests that expect
// untouched pixels pass 0.
bool near(const Pixel& p, Rgb c, int tolerance = 6) {
  return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
         std::abs(p.b - c.b) <= tolerance;
}

std::string show(const Pixel& p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Texture names separate directories with a backslash, while the file is written with forward
// slashes: "data\\red" ends up as data/red.bmp. The name handed to the scene keeps its backslash.
void writeSolidBmp(const std::string& name, Rgb colour, int size = 8) {
  std::string path = name;
  for (char& c : path) c = c == '\\' ? '/' : c;
  writeFile(path + ".bmp", bmp24(TestImage(size, size, colour)));
}

// Backdrop, logo and word each own one colour channel (blue, red, green), so an additively layered
// pixel can be taken apart again: the red part tells which logo variant was drawn, whatever lies
// below it.
const Rgb kBackdrop{0, 0, 128};
// Variants 0 to 7 give red 20 to 160. Even the brightest logo plus a second one at half brightness
// reaches only 160 + 80 = 240, so the sum isn't clipped and stays predictable.
Rgb logoColour(int variant) { return {static_cast<std::uint8_t>(20 + 20 * variant), 0, 0}; }
Rgb wordColour(int variant) { return {0, static_cast<std::uint8_t>(100 + 100 * variant), 0}; }

class SceneHelperTest : public ScratchDirTest {
 protected:
  // The order matters: the resets make the step count and the texture slots start afresh, and the
  // window and the files have to exist before the scene is constructed, because its constructor
  // loads the textures. The final clear gives the tests a black screen to start from.
  void SetUp() override {
    ScratchDirTest::SetUp();
    progressReset();
    textureManagerReset();
    demoRandReset();
    openTestWindow(kSize, kSize);
    for (int i = 0; i < kSceneHelperLogoVariants; ++i)
      writeSolidBmp(kSceneHelperLogoTextures[i], logoColour(i));
    for (const auto& pair : kSceneHelperWordTextures) {
      writeSolidBmp(pair[0], wordColour(0));
      writeSolidBmp(pair[1], wordColour(1));
    }
    writeSolidBmp(kSceneHelperBackdropTexture, kBackdrop);
    scene = std::make_unique<SceneHelper>();
    clear();
  }

  void clear(float r = 0, float g = 0, float b = 0) { clearScreen(r, g, b, 1); }

  // Looks the function up by its registered name, so a test also covers the registration. If the
  // name is missing, the assertion leaves only this helper: the calling test goes on, already
  // marked as failed.
  void call(const char* function, Params& params, float t = 0.0f) {
    SceneFunction f = scene->findFunction(function);
    ASSERT_NE(f, nullptr) << function;
    f(scene.get(), t, params.data());
  }

  // The depth state every drawing function leaves.
  void expectDepthRestored() {
    // Starts as false so that a query that writes nothing fails the check instead of passing by
    // accident.
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    EXPECT_EQ(integerState(GL_DEPTH_FUNC), GL_LEQUAL);
  }

  // Blend factors stay set after a draw, so they can be read afterwards to tell which blend mode
  // the function chose.
  void expectBlend(GLenum source, GLenum destination) {
    EXPECT_EQ(integerState(GL_BLEND_SRC), static_cast<GLint>(source));
    EXPECT_EQ(integerState(GL_BLEND_DST), static_cast<GLint>(destination));
  }

  std::unique_ptr<SceneHelper> scene;  // needs the window and the texture files
};

// Counts the pixels of row yFromTop (or of column x) that show anything but black.
int litInRow(int yFromTop) {
  // This is a count, not an extent: it doesn't show where the lit pixels lie or whether they
  // adjoin. Tests pair it with single pixels just inside and outside the expected edges.
  int n = 0;
  for (int x = 0; x < kSize; ++x) {
    const Pixel p = pixelAt(x, yFromTop);
    n += (p.r || p.g || p.b) ? 1 : 0;
  }
  return n;
}

int litInColumn(int x) {
  int n = 0;
  for (int y = 0; y < kSize; ++y) {
    const Pixel p = pixelAt(x, y);
    n += (p.r || p.g || p.b) ? 1 : 0;
  }
  return n;
}

// The next `count` values of the program's generator, leaving it where it was.
std::vector<int> upcomingRandoms(int count) {
  // The reset goes back to the start of the sequence, so the result predicts the coming draws only
  // if the generator already stood at its start. A test that has drawn numbers must call
  // demoRandReset first.
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(demoRand());
  demoRandReset();
  return values;
}

}  // namespace

// The slot check relies on the emptied texture manager: the names must fill slots 0 upwards
// without gaps. Consecutive slots matter because a variant is addressed as the first handle plus
// an offset.
TEST_F(SceneHelperTest, ConstructionRegistersTheFunctionsShowsTheStepAndLoadsTheTextures) {
  EXPECT_STREQ(scene->name, "SceneHelper");
  const char* expected[] = {"drawBitmap", "drawBitmapRepeat", "drawBitmapWave", "fadeScreen",
                            "drawMovie",  "setViewport",      "drawNoise",      "drawZunLogo"};
  ASSERT_EQ(scene->fCount, 8);
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(scene->functionNames[i], expected[i]);
  EXPECT_EQ(progressStep(), 1);
  EXPECT_STREQ(progressText(), "Loading SceneHelper");

  // Logo variants, then each word and its second variant, in consecutive slots.
  std::vector<std::string> names(kSceneHelperLogoTextures,
                                 kSceneHelperLogoTextures + kSceneHelperLogoVariants);
  for (const auto& pair : kSceneHelperWordTextures) names.insert(names.end(), {pair[0], pair[1]});
  ASSERT_EQ(textureCount(), static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(equalsIgnoringCase(textureName(static_cast<int>(i)), names[i].c_str())) << i;
    EXPECT_EQ(textureWrap(static_cast<int>(i)), 0);
  }
}

// After the texture name, the values are x, y, width, height, variant count, variant probability,
// alpha and blend mode. The y value counts downwards, hence the corner at minus y. The pixels at
// 15 and 48 across, and 15 and 32 down, are the first ones outside each edge.
TEST_F(SceneHelperTest, DrawBitmapPutsTheTopLeftCornerAtXMinusYWithTheGivenSize) {
  writeSolidBmp("data\\red", {255, 0, 0});
  // Top-left corner at (-0.5, 0.5): columns 16 to 47, rows 16 to 31 from the top.
  Params p("data\\red", {-0.5f, -0.5f, 1.0f, 0.5f, 0, 0, 1.0f, 0});
  glEnable(GL_DEPTH_TEST);
  call("drawBitmap", p);
  EXPECT_EQ(litInRow(24), 32);
  EXPECT_EQ(litInColumn(32), 16);
  EXPECT_TRUE(near(pixelAt(32, 24), {255, 0, 0})) << show(pixelAt(32, 24));
  EXPECT_TRUE(near(pixelAt(15, 24), {0, 0, 0}));
  EXPECT_TRUE(near(pixelAt(48, 24), {0, 0, 0}));
  EXPECT_TRUE(near(pixelAt(32, 15), {0, 0, 0}));
  EXPECT_TRUE(near(pixelAt(32, 32), {0, 0, 0}));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  expectDepthRestored();
  expectBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(SceneHelperTest, DrawBitmapAlphaAndBlendModes) {
  writeSolidBmp("data\\grey", {200, 100, 40});
  struct Case {
    float alpha, mode;
    Rgb background, expected;
    GLenum source, destination;
  };
  // Worked for red: mode 0 mixes 200 x 0.5 over black to 100; mode 1 adds that 100 to 50, giving
  // 150; mode 2 leaves 200 x (1 - 200 / 255) = 43. The case with mode 1.5 pins down that a
  // fractional value between 1 and 2 still adds.
  const Case cases[] = {
      {0.5f, 0.0f, {0, 0, 0}, {100, 50, 20}, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {0.5f, 1.0f, {50, 50, 50}, {150, 100, 70}, GL_SRC_ALPHA, GL_ONE},
      {1.0f, 1.5f, {50, 50, 50}, {250, 150, 90}, GL_SRC_ALPHA, GL_ONE},
      // darkening: background x (1 - texture colour)
      {1.0f, 2.0f, {200, 200, 200}, {43, 122, 169}, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
  };
  for (const Case& c : cases) {
    // The background is stored in bytes, but clearing takes values from 0 to 1.
    clear(c.background.r / 255.0f, c.background.g / 255.0f, c.background.b / 255.0f);
    Params p("data\\grey", {-1, -1, 2, 2, 0, 0, c.alpha, c.mode});
    call("drawBitmap", p);
    EXPECT_TRUE(near(pixelAt(32, 32), c.expected)) << c.mode << ": " << show(pixelAt(32, 32));
    expectBlend(c.source, c.destination);
  }
}

TEST_F(SceneHelperTest, DrawBitmapVariantsFollowTheGenerator) {
  const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "data\\var" + std::to_string(i);
    writeSolidBmp(name, colours[i]);
  }
  // Loading the four pictures one after another gives them the handles first to first + 3, which
  // the binding check below relies on.
  const int first = textureCount();
  for (int i = 0; i < 4; ++i) loadTexture(("data\\var" + std::to_string(i)).c_str(), 0);

  // Probability 1: every frame a random one of the four, possibly the first.
  const std::vector<int> r = upcomingRandoms(24);
  std::vector<bool> seen(4, false);
  for (int frame = 0; frame < 12; ++frame) {
    Params p("data\\var0", {-1, -1, 2, 2, 4, 1.0f, 1, 0});
    call("drawBitmap", p);
    // Each frame uses two numbers, the percentage and then the choice, so frame 3 reads its
    // variant from r[7]. That is why 24 values are fetched for 12 frames.
    const int variant = r[2 * frame + 1] % 4;  // after the percentage draw
    seen[variant] = true;
    EXPECT_TRUE(near(pixelAt(32, 32), colours[variant])) << frame << ": " << show(pixelAt(32, 32));
    EXPECT_EQ(integerState(GL_TEXTURE_BINDING_2D), first + variant);
  }
  // Keeps the loop from proving nothing: had the sequence picked one variant throughout, a
  // function that ignores the generator could pass too.
  EXPECT_GE(std::count(seen.begin(), seen.end(), true), 2);

  // Probability 0 draws the percentage only; a count of 0 draws nothing at all.
  demoRandReset();
  const std::vector<int> fresh = upcomingRandoms(2);
  Params never("data\\var0", {-1, -1, 2, 2, 4, 0.0f, 1, 0});
  call("drawBitmap", never);
  EXPECT_TRUE(near(pixelAt(32, 32), colours[0]));
  // One number has been used by the percentage, so the next one must be the second of the
  // sequence.
  EXPECT_EQ(demoRand(), fresh[1]);
  demoRandReset();
  // With a count of 0 the generator isn't touched at all, so the next number is still the first,
  // although the probability is 1.
  Params none("data\\var0", {-1, -1, 2, 2, 0, 1.0f, 1, 0});
  call("drawBitmap", none);
  EXPECT_TRUE(near(pixelAt(32, 32), colours[0]));
  EXPECT_EQ(demoRand(), fresh[0]);
}

// Left half red, right half green (8 x 8).
void writeHalvesBmp(const std::string& name) {
  // The two halves make a shift or a repeat along s visible: s below 0.5 reads red, s from 0.5 to
  // 1 reads green.
  TestImage image(8, 8, {255, 0, 0});
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) image.at(x, y) = {0, 255, 0};
  std::string path = name;
  for (char& c : path) c = c == '\\' ? '/' : c;
  writeFile(path + ".bmp", bmp24(image));
}

TEST_F(SceneHelperTest, DrawBitmapRepeatTilesWithARepeatingTexture) {
  writeHalvesBmp("data\\halves");
  Params p("data\\halves", {-1, -1, 2, 2, 2, 3, 1, 0});
  call("drawBitmapRepeat", p);
  // Two tiles across: red, green, red, green in the four column quarters.
  const Rgb expected[] = {{255, 0, 0}, {0, 255, 0}, {255, 0, 0}, {0, 255, 0}};
  // Columns 8, 24, 40 and 56 are the centres of the half tiles, away from the filtered colour
  // edges. Rows 5, 32 and 58 fall into the three different tiles down the screen, each about 21
  // pixels high.
  for (int q = 0; q < 4; ++q)
    for (int y : {5, 32, 58})
      EXPECT_TRUE(near(pixelAt(q * 16 + 8, y), expected[q]))
          << q << " " << show(pixelAt(q * 16 + 8, y));
  const int handle = getTexture("data\\halves", 1);
  EXPECT_EQ(textureWrap(handle), 1);
  EXPECT_EQ(integerState(GL_TEXTURE_BINDING_2D), handle);
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_REPEAT);
  expectDepthRestored();
}

TEST_F(SceneHelperTest, DrawBitmapWaveShiftsTheRowsBySineAndCosine) {
  writeHalvesBmp("data\\halves");
  // Without amplitude the picture lies flat: red left, green right.
  Params flat("data\\halves", {-1, -1, 2, 2, 1.0f, 0.0f, 1, 0});
  call("drawBitmapWave", flat);
  EXPECT_TRUE(near(pixelAt(24, 47), {255, 0, 0})) << show(pixelAt(24, 47));
  EXPECT_TRUE(near(pixelAt(40, 15), {0, 255, 0})) << show(pixelAt(40, 15));

  // Amplitude 0.25 at time 0: grid row 4 from the bottom moves s by +0.25 (sin = 1), row 12 by
  // -0.25 (sin = -1). Column 6 of row 4 now shows green, column 10 of row 12 red.
  clear();
  // A grid cell is 4 pixels wide here. Column 24 is grid column 6, where s = 0.375 + 0.25 = 0.625
  // reads green; column 40 is grid column 10, where s = 0.625 - 0.25 = 0.375 reads red. Both
  // colours are swapped against the flat picture.
  Params wave("data\\halves", {-1, -1, 2, 2, 1.0f, 0.25f, 1, 0});
  call("drawBitmapWave", wave);
  EXPECT_TRUE(near(pixelAt(24, 47), {0, 255, 0}, 40)) << show(pixelAt(24, 47));
  EXPECT_TRUE(near(pixelAt(40, 15), {255, 0, 0}, 40)) << show(pixelAt(40, 15));
  EXPECT_EQ(textureWrap(getTexture("data\\halves", 1)), 1);
  expectDepthRestored();
}

// The wave as it was drawn before each grid point was computed once per call: every vertex of
// every cell on its own, kept here only as the reference picture.
void drawWaveAsBefore(int texture, float t, const Params& p) {
  // Slot 0 belongs to the texture name, so the numbers begin at index 1.
  const float x = p.values[1], y = p.values[2], width = p.values[3], height = p.values[4];
  const float speed = p.values[5], amplitude = p.values[6];
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glColor4f(1.0f, 1.0f, 1.0f, p.values[7]);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_ALWAYS);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // blend mode 1
  // Grid points run from 0 to 16 in both directions, with j = 0 at the bottom edge. s is shifted
  // by the row and t by the column, so rows slide sideways while columns slide up and down.
  auto point = [&](int i, int j) {
    // The mix of float and double is part of the reference: the angle is summed in float, only the
    // sine is taken in double, and the result is cut back to float. Rearranging it could change
    // the last bits and upset the exact comparison.
    const float s =
        static_cast<float>(std::sin(static_cast<double>(j * 0.39269876f + t * speed))) * amplitude +
        static_cast<float>(i) / 16;
    const float tt =
        static_cast<float>(std::cos(static_cast<double>(i * 0.39269876f + t * speed * 0.77f))) *
            amplitude +
        static_cast<float>(j) / 16;
    glTexCoord2f(s, tt);
    glVertex2f(x + static_cast<float>(i) * width / 16, -y - static_cast<float>(16 - j) * height / 16);
  };
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      // Cells are drawn as separate polygons, with their corners running from lower left to lower
      // right, upper right and upper left. How a polygon is divided into triangles affects the
      // texture coordinates inside it, so the corner order belongs to the reference as well.
      glBegin(GL_POLYGON);
      point(i, j);
      point(i + 1, j);
      point(i + 1, j + 1);
      point(i, j + 1);
      glEnd();
    }
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
}

// A busy picture waved over part of the screen, additively over grey, at several times: the
// pixels equal those of the wave drawn the old way, exactly.
TEST_F(SceneHelperTest, DrawBitmapWaveDrawsThePictureItDrewBeforeToThePixel) {
  // Neighbouring texels differ in all three channels, the blue one wrapping around at 256, so a
  // small error in a texture coordinate shows up as a different pixel.
  TestImage image(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      image.at(x, y) = Rgb{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8),
                           static_cast<std::uint8_t>((x * 7 + y * 13) * 5)};
  writeFile("data/busy.bmp", bmp24(image));
  // Fetched with wrapping on, as the wave function does, so that both drawings use the same
  // texture slot.
  const int texture = getTexture("data\\busy", 1);
  // Covers the start, fractional times and a negative time, since the wave takes t directly into
  // its sine and cosine.
  for (float t : {0.0f, 0.7f, 3.1f, -12.25f}) {
    Params p("data\\busy", {-0.9f, -0.8f, 1.7f, 1.5f, 1.3f, 0.06f, 0.8f, 1});
    // Both drawings need the same fresh grey beneath them: they are additive, so drawing the
    // second over the first would brighten it.
    clear(0.2f, 0.2f, 0.2f);
    drawWaveAsBefore(texture, t, p);
    const std::vector<std::uint8_t> before = readScreen(kSize, kSize);
    clear(0.2f, 0.2f, 0.2f);
    call("drawBitmapWave", p, t);
    const std::vector<std::uint8_t> after = readScreen(kSize, kSize);
    EXPECT_TRUE(after == before) << "t = " << t;
    int drawn = 0;  // pixels where the picture lies over the grey
    // The grey of 0.2 reads back as 51. The step of 4 moves from pixel to pixel, and a pixel
    // counts as drawn if its red or green has changed.
    for (std::size_t i = 0; i < after.size(); i += 4) drawn += after[i] != 51 || after[i + 1] != 51;
    // Two empty screens would also be equal, so the picture has to be there. It covers 1.7 / 2 x
    // 1.5 / 2, about 64 percent of the screen, and more than half is demanded.
    EXPECT_GT(drawn, kSize * kSize / 2) << "t = " << t;
  }
}

TEST_F(SceneHelperTest, FadeScreenCoversTheScreenAndLeavesTexturingOff) {
  glEnable(GL_TEXTURE_2D);
  Params full({1.0f, 0.5f, 0.0f, 1.0f});
  // Opposite corners are read to show that the whole screen is covered. Texturing was switched on
  // beforehand, so finding it off afterwards is the function's own doing.
  call("fadeScreen", full);
  EXPECT_TRUE(near(pixelAt(0, 0), {255, 128, 0}, 2)) << show(pixelAt(0, 0));
  EXPECT_TRUE(near(pixelAt(63, 63), {255, 128, 0}, 2));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  expectDepthRestored();
  expectBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  clear();
  Params half({1.0f, 1.0f, 1.0f, 0.5f});
  call("fadeScreen", half);
  EXPECT_TRUE(near(pixelAt(32, 32), {128, 128, 128}, 2)) << show(pixelAt(32, 32));
}

TEST_F(SceneHelperTest, FadeScreenWithoutAlphaDrawsNothingAndChangesNothing) {
  // The state is set to values that a visible fade would replace, so even a fade that drew nothing
  // but touched the state would be noticed. The negative alpha shows that the limit isn't a test
  // for exactly zero.
  for (float alpha : {0.0f, -0.5f}) {
    clear(0, 0, 1);
    glEnable(GL_TEXTURE_2D);
    glDepthFunc(GL_LESS);
    glBlendFunc(GL_ONE, GL_ONE);
    Params p({1.0f, 0.0f, 0.0f, alpha});
    call("fadeScreen", p);
    EXPECT_TRUE(near(pixelAt(32, 32), {0, 0, 255}, 0)) << alpha;
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(integerState(GL_DEPTH_FUNC), GL_LESS);
    expectBlend(GL_ONE, GL_ONE);
  }
}

TEST(MovieFrameNumber, LoopsForwardsAndBackwards) {
  struct Case {
    int first, last;
    float t, rate;
    int expected;
  };
  // Time multiplied by rate is cut to whole frames. At 23.5 the range 1 to 10 gives 1 + 3 = 4;
  // negative values count back from the last picture, so -1.5 gives 9. Exactly -10 gives 10, not
  // 1, which a wrap based on rounding down would return. A range whose end lies before its start
  // stays on the first picture.
  const Case cases[] = {
      {1, 10, 0.0f, 10.0f, 1},    {1, 10, 0.95f, 10.0f, 10}, {1, 10, 1.0f, 10.0f, 1},
      {1, 10, -0.05f, 10.0f, 10}, {1, 10, -1.0f, 10.0f, 10}, {1, 10, -0.15f, 10.0f, 9},
      {1, 10, 2.35f, 10.0f, 4},   {5, 5, 3.7f, 2.0f, 5},     {3, 1, 1.0f, 1.0f, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(movieFrameNumber(c.first, c.last, c.t * c.rate), c.expected) << c.t;
}

TEST_F(SceneHelperTest, DrawMovieShowsTheNumberedPictureInOneSlot) {
  // Picture n is grey 20 x n, so neighbouring pictures lie 20 levels apart, well beyond the
  // tolerance of 4 that allows for JPEG losses.
  for (int n = 1; n <= 10; ++n) {
    const std::uint8_t level = static_cast<std::uint8_t>(n * 20);
    writeFile("data/movie" + std::to_string(n) + ".jpg",
              jpegBytes(TestImage(8, 8, {level, level, level})));
  }
  const int slots = textureCount();
  int handle = -1;
  for (auto [t, picture] : std::vector<std::pair<float, int>>{
           {0.0f, 1}, {0.95f, 10}, {1.0f, 1}, {-0.05f, 10}, {0.42f, 5}}) {
    clear();
    Params p("data\\movie", {-1, -1, 2, 2, 1, 10, 10, 1});
    call("drawMovie", p, t);
    const int level = picture * 20;
    EXPECT_TRUE(near(pixelAt(32, 32),
                     {static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level),
                      static_cast<std::uint8_t>(level)},
                     4))
        << "t " << t << ": " << show(pixelAt(32, 32));
    // The first frame fixes the texture handle that the later ones must reuse. Together with the
    // slot count below, this shows that a long movie doesn't take up one slot per picture.
    if (handle < 0) handle = integerState(GL_TEXTURE_BINDING_2D);
    EXPECT_EQ(integerState(GL_TEXTURE_BINDING_2D), handle);
  }
  EXPECT_EQ(textureCount(), slots + 1);
  expectDepthRestored();
  expectBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(SceneHelperTest, SetViewportTakesLowerLeftCornerAndSizeInScreenUnits) {
  // The screen runs from -1 to 1, so the corner lands at (0 + 1) / 2 x 64 = 32 and a size of 1
  // becomes 32 pixels.
  Params quarter({0.0f, 0.0f, 1.0f, 1.0f});
  call("setViewport", quarter);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{32, 32, 32, 32}));
  // Whatever draws next lands in the upper-right quarter only.
  Params white({1.0f, 1.0f, 1.0f, 1.0f});
  call("fadeScreen", white);
  // OpenGL counts the viewport from the bottom, pixelAt from the top, so the upper-right quarter
  // is found at row 16. The other three points lie in the quarters that must stay black.
  EXPECT_TRUE(near(pixelAt(48, 16), {255, 255, 255}, 0));
  EXPECT_TRUE(near(pixelAt(16, 16), {0, 0, 0}, 0));
  EXPECT_TRUE(near(pixelAt(48, 48), {0, 0, 0}, 0));
  EXPECT_TRUE(near(pixelAt(16, 48), {0, 0, 0}, 0));

  Params whole({-1.0f, -1.0f, 2.0f, 2.0f});
  call("setViewport", whole);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 64, 64}));
}

TEST(NoiseHalfWindow, FollowsTheAspect) {
  struct Case {
    float aspect, halfWidth, halfHeight;
  };
  // The longer side of the window keeps half extent 0.5 and the other shrinks: aspect 0.75 gives a
  // height of 0.5 x 0.75 = 0.375, aspect 2 a width of 0.5 / 2 = 0.25. Zero and negative aspects
  // fall back to the square, which also avoids a division by zero.
  const Case cases[] = {{0.75f, 0.5f, 0.375f},
                        {1.0f, 0.5f, 0.5f},
                        {2.0f, 0.25f, 0.5f},
                        {0.0f, 0.5f, 0.5f},
                        {-1.0f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    const NoiseWindow w = noiseHalfWindow(c.aspect);
    EXPECT_FLOAT_EQ(w.width, c.halfWidth) << c.aspect;
    EXPECT_FLOAT_EQ(w.height, c.halfHeight) << c.aspect;
  }
}

TEST_F(SceneHelperTest, DrawNoiseSpreadsATextureWindowOneWideAndThreeQuartersHigh) {
  // Bottom half of the picture (t below 0.5) red, top half blue; 16 x 16.
  TestImage image(16, 16, {0, 0, 255});
  // Image rows count from the top, so rows 8 to 15 are the lower half, with t below 0.5.
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 16; ++x) image.at(x, y) = {255, 0, 0};
  writeFile("data/noise.bmp", bmp24(image));
  // Centre t0 = 1.375 x 0.25 x 2 = 0.6875; the window runs from t 0.3125 at the top of the
  // screen to 1.0625 at the bottom: t 0.5 lies a quarter down, t 1.0 eleven twelfths down.
  const std::vector<int> r = upcomingRandoms(4);
  Params p("data\\noise", {0, 0, 0, 1.375f, 1.0f, 0, 0, 0.75f});
  call("drawNoise", p, 0.25f);
  // Row 12 has t = 0.3125 + 12.5 / 64 x 0.75, about 0.46, and shows red; row 20 has about 0.55 and
  // shows blue. Row 62 reaches about 1.05, which repeats to 0.05 and is red again, so the last
  // check fails if the texture doesn't wrap.
  EXPECT_TRUE(near(pixelAt(32, 12), {255, 0, 0}, 8)) << show(pixelAt(32, 12));
  EXPECT_TRUE(near(pixelAt(32, 20), {0, 0, 255}, 8)) << show(pixelAt(32, 20));
  EXPECT_TRUE(near(pixelAt(32, 54), {0, 0, 255}, 8)) << show(pixelAt(32, 54));
  EXPECT_TRUE(near(pixelAt(32, 62), {255, 0, 0}, 8)) << show(pixelAt(32, 62));
  EXPECT_EQ(demoRand(), r[3]) << "three draws: alpha, across, down";
  expectBlend(GL_ONE, GL_ZERO);
  expectDepthRestored();
  EXPECT_EQ(textureWrap(getTexture("data\\noise", 1)), 1);
}

TEST_F(SceneHelperTest, DrawZunLogoWithoutLayersDrawsOnlyTheBackdrop) {
  // Size 0.5 at the centre, time 0: the backdrop spans x -0.6 to 0.65, y -0.142 to 0.167.
  Params p(kSceneHelperWordTextures[0][0], {0, 0, 0.5f, 0.0f, 1.0f, 0, 0.5f, 0.5f});
  // Read only to recognise the first number of the sequence: it must still be the next one after
  // the call, since no layer means no flicker to decide.
  const std::vector<int> r = upcomingRandoms(1);
  call("drawZunLogo", p);
  EXPECT_TRUE(near(pixelAt(32, 32), kBackdrop)) << show(pixelAt(32, 32));
  EXPECT_TRUE(near(pixelAt(2, 32), {0, 0, 0}, 0));
  EXPECT_TRUE(near(pixelAt(32, 20), {0, 0, 0}, 0));
  // The edges fall at 12.8 and 52.8 pixels. A pixel is filled when its centre lies inside, which
  // holds for columns 13 to 52, exactly 40.
  EXPECT_EQ(litInRow(32), 40);  // (0.65 + 0.6) / 2 x 64
  EXPECT_EQ(demoRand(), r[0]) << "no random draw";
  expectBlend(GL_SRC_ALPHA, GL_ONE);
  expectDepthRestored();
}

TEST_F(SceneHelperTest, DrawZunLogoLayersLogoAndWordAdditively) {
  Params p(kSceneHelperWordTextures[2][0], {0, 0, 0.5f, 0.0f, 1.0f, 1, 0.5f, 0.5f});
  call("drawZunLogo", p);
  // Logo x -0.5 to -0.165, word x -0.25 to 0.5, both y -0.125 to 0.125, over the backdrop.
  const Rgb logo = logoColour(0), word = wordColour(0);
  // The columns pick out the overlaps: 18 has only the logo, 45 only the word, 25 both and 48
  // neither. The backdrop's blue is there in all four because the layers add to it instead of
  // covering it.
  EXPECT_TRUE(near(pixelAt(18, 32), {logo.r, 0, kBackdrop.b})) << show(pixelAt(18, 32));
  EXPECT_TRUE(near(pixelAt(45, 32), {0, word.g, kBackdrop.b})) << show(pixelAt(45, 32));
  EXPECT_TRUE(near(pixelAt(25, 32), {logo.r, word.g, kBackdrop.b})) << show(pixelAt(25, 32));
  EXPECT_TRUE(near(pixelAt(48, 32), kBackdrop)) << show(pixelAt(48, 32));
  expectBlend(GL_SRC_ALPHA, GL_ONE);
  expectDepthRestored();
}

TEST_F(SceneHelperTest, DrawZunLogoFlickersBetweenVariantsAndShrinksItsLayers) {
  // Two layers, the second half as large about the screen centre and half as bright.
  const std::vector<int> r = upcomingRandoms(9);
  // A flicker value of 1 makes every choice random, and the last two values halve the size and the
  // brightness of the second layer.
  Params p(kSceneHelperWordTextures[0][0], {0.4f, 0, 0.5f, 1.0f, 1.0f, 2, 0.5f, 0.5f});
  call("drawZunLogo", p);
  // A layer uses four numbers: a percentage and a choice for the logo, then the same for the word.
  // The second layer therefore picks its logo with r[5], after its percentage in r[4].
  const int logo1 = r[1] % 8, word1 = r[3] % 2, logo2 = r[5] % 8;
  // x = 0.4: logo of the first layer -0.1 to 0.235 (columns 29 to 39), of the second -0.05 to
  // 0.1175 (columns 30 to 35); the first word starts at 0.15, the second at 0.075.
  const Pixel both = pixelAt(31, 32);
  // With variants 3 and 5, for example, the red is 80 + 120 / 2 = 140. The words start further
  // right, and they and the backdrop carry no red anyway.
  const int expectedRed = logoColour(logo1).r + logoColour(logo2).r / 2;
  EXPECT_NEAR(both.r, expectedRed, 4) << show(both);
  // Column 50 is x = 0.58, beyond the second word, which ends at 0.45, but still inside the first.
  // Its green therefore comes from the first layer alone.
  const Pixel wordOnly = pixelAt(50, 32);
  EXPECT_NEAR(wordOnly.g, wordColour(word1).g, 4) << show(wordOnly);
  EXPECT_EQ(demoRand(), r[8]) << "eight draws for two layers";
}
