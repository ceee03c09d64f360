// The capture's window, its progress line and its offscreen framebuffer.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>

#include "base/window_size.h"
#include "shell/capture.h"
#include "shell/capture_progress.h"
#include "shell/offscreen.h"
#include "tests/support/gl_fixture.h"

// Without a width and height in the settings the mode's own size stays and only full screen is
// turned off.
TEST(CaptureOptions, TheWindowIsSmallAtASizeAndTheModesOtherwise) {
  SetupChoices choices;
  choices.mode = {800, 600, 32};
  CaptureSettings settings;
  settings.folder = "out";
  chooseCaptureWindow(settings, choices);
  EXPECT_FALSE(choices.fullScreen);
  EXPECT_EQ(choices.mode.width, 800);
  EXPECT_EQ(choices.mode.height, 600);
  // 3840x2160 shrinks by 12 on both sides to 320x180, so the small window keeps the capture's 16:9
  // shape.
  settings.width = 3840;
  settings.height = 2160;
  chooseCaptureWindow(settings, choices);
  EXPECT_EQ(choices.mode.width, 320);
  EXPECT_EQ(choices.mode.height, 180);
  // A capture already this small is not enlarged. choices still holds 320x180 from the call
  // before, so the new size has to come from the settings.
  settings.width = 200;
  settings.height = 100;
  chooseCaptureWindow(settings, choices);
  EXPECT_EQ(choices.mode.width, 200);
  EXPECT_EQ(choices.mode.height, 100);
}

// The rate is frames over elapsed seconds, 120 / 4.0 = 30, and the time left is the remaining 3720
// frames at that rate, 124 s or 2:04. With no frame done there is no rate to divide by, hence the
// dashes. Hours appear once needed: 99990 s is 27:46:30.
TEST(CaptureProgressLine, ShowsFrameTimeRateAndTimeLeft) {
  char line[160];
  formatCaptureProgress({120, 3840, 2.0, 4.0}, line, sizeof line);
  EXPECT_STREQ(line, "frame 120/3840  time 2.00 s  30.0 fps  2:04 left");
  formatCaptureProgress({0, 3840, 0.0, 0.0}, line, sizeof line);
  EXPECT_STREQ(line, "frame 0/3840  time 0.00 s  0.0 fps  --:-- left");
  formatCaptureProgress({10, 100000, 62.5, 10.0}, line, sizeof line);
  EXPECT_STREQ(line, "frame 10/100000  time 62.50 s  1.0 fps  27:46:30 left");
  // Twelve bytes hold the 11 characters of "frame 10/10" and the terminating null, so the line is
  // cut there instead of running past the buffer.
  formatCaptureProgress({10, 10, 1.0, 2.0}, line, 12);
  EXPECT_STREQ(line, "frame 10/10");
}

// Closes the target before the base class tears down, so a failed ASSERT cannot leave it bound for
// the next test. After a passing test this is a second close, which has to be harmless.
class OffscreenTest : public GlTest {
 protected:
  void TearDown() override {
    closeOffscreenTarget();
    GlTest::TearDown();
  }
};

// Larger than the window (and than the screen): drawn and read back whole, depth and stencil
// included; the window is bound again when it closes.
TEST_F(OffscreenTest, TheTargetTakesAnySizeTheDriverAllowsWithDepthAndStencil) {
  std::string error;
  ASSERT_TRUE(openOffscreenTarget(2000, 1100, error)) << error;
  EXPECT_TRUE(offscreenTargetOpen());
  EXPECT_NE(integerState(GL_FRAMEBUFFER_BINDING_EXT), 0);
  EXPECT_GE(integerState(GL_DEPTH_BITS), 24);
  EXPECT_GE(integerState(GL_STENCIL_BITS), 8);
  EXPECT_EQ(integerState(GL_ALPHA_BITS), 8);
  setUp2D(2000, 1100, 0.0f, 0.0f, 1.0f, 1.0f);
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_QUADS);  // the right half
  glVertex2f(0, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(0, 1);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // x = 0 falls on the edge between columns 999 and 1000, so 999 is the last blue column and 1000
  // the first red one.
  EXPECT_EQ(readPixel(1999, 1099).r, 255);
  EXPECT_EQ(readPixel(999, 1099).b, 255);
  EXPECT_EQ(readPixel(1000, 0).r, 255);
  closeOffscreenTarget();
  EXPECT_FALSE(offscreenTargetOpen());
  EXPECT_EQ(integerState(GL_FRAMEBUFFER_BINDING_EXT), 0);

  EXPECT_FALSE(openOffscreenTarget(1000000, 16, error));
  EXPECT_NE(error.find("at most"), std::string::npos) << error;
  EXPECT_FALSE(offscreenTargetOpen());
}
