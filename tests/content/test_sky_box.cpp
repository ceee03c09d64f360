// Sky box faces made from a sky given by direction: neighbouring faces meet without a seam and
// every face's picture stands upright, as the renderer draws them around the viewer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/sky_box.h"

namespace {

// The direction as a colour: 0 to 1 per axis.
Colour directionColour(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  return Colour{0.5f + 0.5f * x / length, 0.5f + 0.5f * y / length, 0.5f + 0.5f * z / length};
}

int difference(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

TEST(SkyBoxTest, NeighbouringFacesMeetAndStandUpright) {
  constexpr int size = 32;
  // Turning right from the north the viewer meets the west, the south, the east, the north.
  const SkyFace ring[] = {SkyFace::north, SkyFace::west, SkyFace::south, SkyFace::east};
  for (int i = 0; i < 4; ++i) {
    const Image left = skyBoxFace(ring[i], size, directionColour);
    const Image right = skyBoxFace(ring[(i + 1) % 4], size, directionColour);
    for (int row = 0; row < size; ++row)
      EXPECT_LE(difference(left.at(size - 1, row), right.at(0, row)), 6) << i << " row " << row;
    EXPECT_GT(left.at(size / 2, 0).g, 200);  // the top row looks up
    EXPECT_LT(left.at(size / 2, size - 1).g, 55);
  }
  const Image bottom = skyBoxFace(SkyFace::bottom, size, directionColour);
  EXPECT_LT(bottom.at(size / 2, size / 2).g, 5);  // straight down
  // The north face's centre looks along +z, the west face's along -x.
  EXPECT_GT(skyBoxFace(SkyFace::north, size, directionColour).at(size / 2, size / 2).b, 250);
  EXPECT_LT(skyBoxFace(SkyFace::west, size, directionColour).at(size / 2, size / 2).r, 5);
}
