/*
 * Writes five small grey bitmaps, gives a scene six face names and checks the texture slot each
 * face ends up with: -1 for an empty name, otherwise the next free slot in argument order.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "scene/scene.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"
#include "texture/texture.h"

using SceneSkyBoxTest = ScratchDirTest;

namespace {

// A 4 x 4 24-bit BMP of one grey.
std::string greyBmp(unsigned char grey) { return bmp24(TestImage(4, 4, Rgb{grey, grey, grey})); }

}  // namespace

TEST_F(SceneSkyBoxTest, EmptyNamesLeaveTheirFaceOutAndTheOthersLoadClamped) {
  openTestWindow();
  textureManagerReset();
  const char* names[] = {"top", "bottom", "north", "west", "south"};
  for (int i = 0; i < 5; ++i)
    writeFile(std::string("data/sky_") + names[i] + ".bmp", greyBmp(40 * i));
  Scene scene;
  // The empty fourth name uses up no slot, so south gets 3 rather than 4. The west bitmap is on
  // disk but is never asked for.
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
