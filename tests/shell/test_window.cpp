/*
 * Opens the program's window for real and compares what it reports with what GLUT and GL say about
 * the same context. The tests cover the mode string, the window's size, buffers and starting GL
 * state, the extension flags with their entry points, and the driver lines in the log. GL is
 * queried only after openTestWindow, because glGetString and glGetIntegerv need a current context.
 */
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/gl_capabilities.h"
#include "base/report.h"
#include "base/window_size.h"
#include "shell/window.h"
#include "tests/support/test_support.h"

TEST(GameModeString, FormatsSizeDepthAndSixtyHertz) {
  EXPECT_EQ(gameModeString(800, 600, 16), "800x600:16@60");
  EXPECT_EQ(gameModeString(640, 480, 32), "640x480:32@60");
}

using WindowTest = ScratchDirTest;

TEST_F(WindowTest, OpensAWindowOfTheChosenSizeWithTheTitleAndInitialState) {
  openTestWindow(640, 480);
  EXPECT_EQ(windowWidth(), 640.0);
  EXPECT_EQ(windowHeight(), 480.0);
  EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 640);
  EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 480);
  EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_NONE);
  EXPECT_TRUE(glutGet(GLUT_WINDOW_DOUBLEBUFFER));
  // Only the presence of alpha, depth and stencil bits is asked for, as their number depends on
  // the driver.
  EXPECT_GT(glutGet(GLUT_WINDOW_ALPHA_SIZE), 0);
  EXPECT_GT(glutGet(GLUT_WINDOW_DEPTH_SIZE), 0);
  EXPECT_GT(glutGet(GLUT_WINDOW_STENCIL_SIZE), 0);

  EXPECT_EQ(currentWindowTitle(), "Zun by Vantrel");

  GLint value = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &value);
  EXPECT_EQ(value, GL_BACK);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_SMOOTH);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LEQUAL);
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 2.0f);
}

TEST_F(WindowTest, ExtensionFlagsMatchTheContext) {
  openTestWindow();
  const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // Spaces on both sides make this a whole-word search: a name that is only the beginning of a
  // longer extension name does not match.
  auto listed = [&](const char* name) {
    return (" " + extensions + " ").find(std::string(" ") + name + " ") != std::string::npos;
  };
  EXPECT_EQ(hasMultitexture(), listed("GL_ARB_multitexture"));
  EXPECT_EQ(hasSeparateSpecular(), listed("GL_EXT_separate_specular_color"));
  EXPECT_EQ(hasCompiledVertexArrays(), listed("GL_EXT_compiled_vertex_array"));
  if (hasMultitexture()) {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    EXPECT_EQ(maxTextureUnits(), units);
    ASSERT_NE(activeTextureEntry(), nullptr);
    // Calls through the pointer and reads the active unit back, which proves that it leads to the
    // working function and is not merely non-null.
    activeTextureEntry()(GL_TEXTURE0 + 1);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0 + 1);
  } else {
    EXPECT_EQ(maxTextureUnits(), 1);
  }
  if (hasCompiledVertexArrays()) {
    EXPECT_NE(lockArraysEntry(), nullptr);
    EXPECT_NE(unlockArraysEntry(), nullptr);
  }
}

TEST_F(WindowTest, LogsTheDriverAndTheFullExtensionString) {
  // Set before the window opens, since opening it is what writes the lines compared here.
  setShowStats(true);
  openTestWindow();
  const std::string expected = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) +
                               " from " + reinterpret_cast<const char*>(glGetString(GL_VENDOR)) +
                               " ver " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                               "\n" + reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) +
                               "\n";
  // The whole file is compared, so any further line logged while opening would fail the test.
  EXPECT_EQ(readFile("Demo.log"), expected);
}
