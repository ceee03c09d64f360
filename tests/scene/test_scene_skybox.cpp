#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "scene/scene.h"
#include "tests/support/test_support.h"
#include "texture/texture.h"

using SceneSkyBoxTest = ScratchDirTest;

namespace {

// A 4 x 4 24-bit BMP of one grey.
std::string greyBmp(unsigned char grey) {
  std::string out = "BM";
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
  };
  put(0, 4), put(0, 4), put(0, 4);
  put(40, 4), put(4, 4), put(4, 4), put(1, 2), put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int i = 0; i < 16; ++i) out.append(3, static_cast<char>(grey));
  return out;
}

}  // namespace

TEST_F(SceneSkyBoxTest, EmptyNamesLeaveTheirFaceOutAndTheOthersLoadClamped) {
  openTestWindow();
  textureManagerReset();
  const char* names[] = {"top", "bottom", "north", "west", "south"};
  for (int i = 0; i < 5; ++i)
    writeFile(std::string("data/sky_") + names[i] + ".bmp", greyBmp(40 * i));
  Scene scene;
  scene.setSkyBox("data\\sky_top", "data\\Sky_Bottom", "data\\sky_north", "", "data\\sky_south",
                  "");
  EXPECT_EQ(scene.skyBox[0], 0);
  EXPECT_EQ(scene.skyBox[1], 1);
  EXPECT_EQ(scene.skyBox[2], 2);
  EXPECT_EQ(scene.skyBox[3], -1);
  EXPECT_EQ(scene.skyBox[4], 3);
  EXPECT_EQ(scene.skyBox[5], -1);
  EXPECT_EQ(textureWrap(scene.skyBox[1]), 0);
  // Asking again finds the cached slots.
  scene.setSkyBox("data\\sky_top", "", "", "", "", "data\\sky_north");
  EXPECT_EQ(scene.skyBox[0], 0);
  EXPECT_EQ(scene.skyBox[5], 2);
  EXPECT_EQ(textureCount(), 4);
}
