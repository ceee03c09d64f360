/*
 * Checks what applyToGL() hands to OpenGL by reading the state of the light slot back. Every test
 * needs a current GL context, so the fixture opens a window first.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "scene/light.h"
#include "tests/support/gl_fixture.h"

namespace {

class LightGLTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    openTestWindow();
    setUp2D(64, 64);
  }
};

float lightValue(int slot, GLenum name, int index = 0) {
  // Room for four floats, the most that glGetLightfv writes for one parameter.
  GLfloat values[4] = {};
  glGetLightfv(GL_LIGHT0 + slot, name, values);
  return values[index];
}

}  // namespace

TEST_F(LightGLTest, PointLightWithoutRangeIsScaledByItsIntensity) {
  Light light;
  light.position = Vector(1, 2, 3);
  light.color[0] = 0.5f;
  light.intensity = 2;
  light.applyToGL(3);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
  EXPECT_FLOAT_EQ(lightValue(3, GL_DIFFUSE, 0), 0.5f);
  EXPECT_FLOAT_EQ(lightValue(3, GL_DIFFUSE, 3), 1.0f);
  EXPECT_FLOAT_EQ(lightValue(3, GL_SPECULAR, 2), 1.0f);
  EXPECT_FLOAT_EQ(lightValue(3, GL_POSITION, 2), 3.0f);
  EXPECT_FLOAT_EQ(lightValue(3, GL_POSITION, 3), 1.0f);
  // OpenGL divides by the attenuation, so an intensity of 2 is passed as 1 / 2.
  EXPECT_FLOAT_EQ(lightValue(3, GL_CONSTANT_ATTENUATION), 0.5f);
  EXPECT_FLOAT_EQ(lightValue(3, GL_LINEAR_ATTENUATION), 0.0f);
  // 180 is OpenGL's value for a light that shines in all directions.
  EXPECT_FLOAT_EQ(lightValue(3, GL_SPOT_CUTOFF), 180.0f);
}

TEST_F(LightGLTest, RangedSpotLightFallsOffLinearly) {
  Light light;
  light.range = 100;
  light.intensity = 2;
  light.spot = 1;
  light.direction = Vector(0, -1, 0);
  light.applyToGL(0);
  EXPECT_FLOAT_EQ(lightValue(0, GL_CONSTANT_ATTENUATION), 0.0f);
  // One over range times intensity, 100 * 2, so attenuation grows with distance and reaches 1 at
  // 200.
  EXPECT_FLOAT_EQ(lightValue(0, GL_LINEAR_ATTENUATION), 1.0f / 200.0f);
  EXPECT_FLOAT_EQ(lightValue(0, GL_QUADRATIC_ATTENUATION), 0.0f);
  // OpenGL measures the cutoff from the axis to the edge, so it is half the default cone angle of
  // 45.
  EXPECT_FLOAT_EQ(lightValue(0, GL_SPOT_CUTOFF), 22.5f);
  EXPECT_FLOAT_EQ(lightValue(0, GL_SPOT_EXPONENT), 1.0f);
  EXPECT_FLOAT_EQ(lightValue(0, GL_SPOT_DIRECTION, 1), -1.0f);
}
