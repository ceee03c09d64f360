/*
 * Calls the window callbacks and runFrame directly, without a GLUT main loop, and looks at what
 * they leave behind. The quit flag links the parts: Escape or the frame limit sets it, and the
 * next runFrame shuts the program down. That frame exits the process, so it runs inside
 * EXPECT_EXIT. Tests that draw open a window first, and the loop's state is shared by the process,
 * so it is reset before each test.
 */
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "base/quit_flag.h"
#include "base/window_size.h"
#include "shell/frame_loop.h"
#include "tests/support/test_support.h"

class FrameLoopTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    frameLoopReset();
  }
};

TEST_F(FrameLoopTest, EscapeSetsTheQuitFlagAndOtherKeysDoNot) {
  onKeyboard('q', 0, 0);
  onKeyboard(' ', 0, 0);
  EXPECT_EQ(quitFlag(), 0);
  // 27 is the character code of Escape.
  onKeyboard(27, 0, 0);
  EXPECT_EQ(quitFlag(), 1);
}

TEST_F(FrameLoopTest, TheFrameAfterTheQuitFlagShutsDownWithZero) {
  openTestWindow();
  runFrame();  // a normal frame returns
  setQuitFlag(1);
  // The exit happens in a child process; the test itself carries on.
  EXPECT_EXIT(runFrame(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameLoopTest, FrameLimitEndsTheShowAfterThatManyFrames) {
  openTestWindow();
  setFrameLimit(3);
  runFrame();
  runFrame();
  EXPECT_EQ(quitFlag(), 0);
  runFrame();  // the third frame is still drawn; it asks for the end
  EXPECT_EQ(quitFlag(), 1);
  EXPECT_EXIT(runFrame(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameLoopTest, ReshapeFollowsTheNewSizeAtOnce) {
  openTestWindow(64, 64);
  // The callback is called by hand, so the size and the viewport must change without waiting for a
  // frame.
  onReshape(320, 200);
  EXPECT_EQ(windowWidth(), 320.0);
  EXPECT_EQ(windowHeight(), 200.0);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 320);
  EXPECT_EQ(viewport[3], 200);
}

// 21 times enclose 20 intervals, and the rate is worked out once they are all there. The second
// group runs from 1.0 to 1.40, 20 intervals in 0.4 s or 50 a second, so the gap after 0.20 is not
// counted.
TEST_F(FrameLoopTest, AverageRateIsZeroForTwentyFramesThenCoversTwentyIntervals) {
  for (int frame = 0; frame < 20; ++frame) {
    recordFrameTime(frame * 0.01f);
    EXPECT_EQ(averageFrameRate(), 0.0f) << frame;
  }
  recordFrameTime(0.20f);  // 21st time: 20 intervals of 0.01 s
  EXPECT_NEAR(averageFrameRate(), 100.0f, 0.01f);
  for (int frame = 0; frame < 20; ++frame) recordFrameTime(1.0f + frame * 0.02f);
  EXPECT_NEAR(averageFrameRate(), 100.0f, 0.01f);  // unchanged until the next 21st
  recordFrameTime(1.40f);
  EXPECT_NEAR(averageFrameRate(), 50.0f, 0.01f);
}

TEST_F(FrameLoopTest, EndFrameClearsOnlyTheStencilBuffer) {
  openTestWindow(16, 16);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The test passes everywhere and writes 1, so the quad fills the stencil buffer and a 0 read
  // afterwards must come from endFrame.
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 1, 0xff);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1); glVertex2f(1, -1); glVertex2f(1, 1); glVertex2f(-1, 1);
  glEnd();
  glDisable(GL_STENCIL_TEST);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);  // would show if colour were cleared
  endFrame();
  // Starts at -1 so that a read which fails cannot pass for a cleared buffer.
  GLint stencil = -1;
  glReadBuffer(GL_BACK);
  glReadPixels(8, 8, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencil);
  EXPECT_EQ(stencil, 0);
}

namespace {

// Outside the test because the hook that counts is a lambda without captures.
int drawnFrames = 0;

}  // namespace

// A capture's hooks: one call per frame before its swap, one first thing at the shutdown, and a
// drawing size that window reshapes leave alone.
TEST_F(FrameLoopTest, HooksSeeEveryFrameAndTheEndAndCanHoldTheDrawingSize) {
  openTestWindow(64, 64);
  drawnFrames = 0;
  // The last value holds the drawing size: the reshape to 64x64 below then leaves 300x200 in
  // place.
  setFrameHooks({[] { ++drawnFrames; }, [] { std::fputs("the show ends\n", stderr); }, true});
  setWindowSize(300, 200);
  onReshape(64, 64);
  EXPECT_EQ(windowWidth(), 300.0);
  EXPECT_EQ(windowHeight(), 200.0);
  runFrame();
  runFrame();
  EXPECT_EQ(drawnFrames, 2);
  setQuitFlag(1);
  // The text is matched against the child's stderr, which shows that the end hook ran before the
  // exit.
  EXPECT_EXIT(runFrame(), ::testing::ExitedWithCode(0), "the show ends");
  // With the hooks removed, reshapes set the drawing size again.
  setFrameHooks({});
  onReshape(64, 48);
  EXPECT_EQ(windowHeight(), 48.0);
}
