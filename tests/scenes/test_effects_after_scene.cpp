// SceneHelper's 2D effects drawn after a 3D scene in the same frame look exactly as they do on
// their own: the renderer leaves the state they rely on.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/progress.h"
#include "render/scene_renderer.h"
#include "scenes/scene_helper.h"
#include "scenes/scene_helper_textures.h"
#include "tests/render/render_test_support.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "texture/texture.h"

namespace {

constexpr int kSize = 64;

struct Effect {
  const char* function;
  const char* picture;
  std::array<float, 8> values;
};

// drawBitmap and drawBitmapWave of a two-coloured picture, and a half-transparent fade.
const Effect kEffects[] = {
    {"drawBitmap", "data\\split", {-0.5f, -0.5f, 1.0f, 0.75f, 0, 0, 0.8f, 0}},
    {"drawBitmapWave", "data\\split", {-0.75f, -0.75f, 1.5f, 1.5f, 1, 0.05f, 1, 1}},
    {"fadeScreen", nullptr, {0.2f, 0.6f, 1.0f, 0.5f}},
};

class EffectsAfterSceneTest : public GlTest {
 protected:
  EffectsAfterSceneTest() : GlTest(kSize, kSize) {}
  void SetUp() override {
    GlTest::SetUp();
    progressReset();
    textureManagerReset();
    lightReset();
    for (const char* logo : kSceneHelperLogoTextures) writeBmp(logo, {200, 0, 0});
    for (const auto& pair : kSceneHelperWordTextures)
      for (const char* word : pair) writeBmp(word, {0, 200, 0});
    TestImage split(8, 8, Rgb{250, 40, 0});
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 4; ++x) split.at(x, y) = {0, 90, 250};
    writeFile("data/split.bmp", bmp24(split));
    helper = std::make_unique<SceneHelper>();
  }

  static void writeBmp(std::string name, Rgb colour) {
    name.replace(0, 5, "data/");
    writeFile(name + ".bmp", bmp24(TestImage(8, 8, colour)));
  }

  // The effect over a grey background; returns the picture.
  std::vector<unsigned char> draw(const Effect& effect) {
    glClearColor(0.3f, 0.3f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT);  // the colour only: the state stays as it was left
    std::string text = effect.picture ? effect.picture : "";
    std::array<float, 9> numbers{};
    std::array<void*, 9> params{};
    const int first = effect.picture ? 1 : 0;
    if (effect.picture) params[0] = text.data();
    for (int i = first; i < 9; ++i) {
      numbers[i] = i - first < 8 ? effect.values[i - first] : 0.0f;
      params[i] = &numbers[i];
    }
    helper->findFunction(effect.function)(helper.get(), 0.3f, params.data());
    std::vector<unsigned char> pixels(4 * kSize * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  std::unique_ptr<SceneHelper> helper;
};

}  // namespace

TEST_F(EffectsAfterSceneTest, EffectsLookTheSameAfterAThreeDimensionalScene) {
  std::vector<std::vector<unsigned char>> alone;
  for (const Effect& effect : kEffects) alone.push_back(draw(effect));
  render_test::StatefulScenes scenes;
  for (Scene* scene : scenes.all())
    for (std::size_t e = 0; e < std::size(kEffects); ++e) {
      renderScene(*scene, 0);
      const std::vector<unsigned char> after = draw(kEffects[e]);
      int differing = 0;
      for (std::size_t i = 0; i < after.size(); ++i) differing += after[i] != alone[e][i];
      EXPECT_EQ(differing, 0) << kEffects[e].function << " after " << scene->name;
    }
  // The effects drew something to compare: the bitmap's two colours show.
  const std::vector<unsigned char>& bitmap = alone[0];
  const auto pixel = [&](int x, int y) { return &bitmap[4 * (y * kSize + x)]; };
  EXPECT_GT(pixel(20, 40)[2], 150);  // left half, blue
  EXPECT_GT(pixel(44, 40)[0], 150);  // right half, red
  EXPECT_NEAR(pixel(4, 4)[0], 77, 1);
}
