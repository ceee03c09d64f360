/*
 * Checks what the stats overlay leaves on the screen and in the GL state by drawing it into a real
 * window and reading the pixels back. A test turns stats on, loads a font of known pattern, draws,
 * takes a snapshot with readScreen and compares grid cells with that pattern, texel by texel. The
 * snapshot is shared by the checking helpers, so it must be taken after drawing and before the
 * first check. One test leaves the font out and expects an untouched screen and state.
 */
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "base/gl_capabilities.h"
#include "base/report.h"
#include "base/stats_text.h"
#include "render/scene_renderer.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "shell/stats_overlay.h"
#include "shell/window.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "texture/texture.h"

namespace {

// 960 x 480 pixels: a cell of the 60 x 30 grid is 16 x 16 pixels, a font texel 2 x 2.
constexpr int kWidth = 960;
constexpr int kHeight = 480;
constexpr int kCell = 16;

class StatsOverlayTest : public ScratchDirTest {
 protected:
  // The window comes before setUp2D because GL calls need a current context. setUp2D also clears
  // the back buffer to zero, which the blank-cell checks count on.
  void SetUp() override {
    ScratchDirTest::SetUp();
    textureManagerReset();
    openTestWindow(kWidth, kHeight);
    pakInit("zun.pak");
    setUp2D(kWidth, kHeight);
  }
  void TearDown() override {
    pakExit();
    ScratchDirTest::TearDown();
  }

  // The font with the test pattern; sampled texel for texel so pixels show glyphs exactly.
  void loadFont() {
    // The file must exist before loadStatFont reads it, and the texture must be bound before its
    // filters change, since glTexParameteri acts on the bound texture. With linear filtering,
    // neighbouring texels would blend and the exact 0 or 255 comparisons would fail.
    writeFile("data/font.raw", fontBytes(patternLit));
    loadStatFont("data\\font.raw");
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(getTexture("statFont", 0)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  // The leading :: reaches the fixture function that this member's name hides.
  void readScreen() { screen = ::readScreen(kWidth, kHeight); }

  // Picks one pixel of the 2 x 2 block a texel covers. GL rows count from the bottom, so y is
  // turned over: column 10, row 5, texel (3, 2) gives px = 160 + 6 + 1 = 167 and py = 480 - 80 - 4
  // - 1 = 395.
  const std::uint8_t* texel(int column, int row, int x, int y) const {
    const int px = column * kCell + x * 2 + 1;
    const int py = kHeight - row * kCell - y * 2 - 1;  // row 0 and glyph row 0 at the top
    return &screen[(std::size_t(py) * kWidth + px) * 4];
  }

  // The cell shows the glyph of code in red on black, texel for texel.
  void expectGlyph(int column, int row, char code) const {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const std::uint8_t* p = texel(column, row, x, y);
        const bool lit = patternLit(static_cast<unsigned char>(code), x, y);
        // A failed ASSERT leaves only this helper; the calling test goes on to its next check.
        ASSERT_EQ(p[0], lit ? 255 : 0)
            << "cell " << column << "," << row << " '" << code << "' texel " << x << "," << y;
        ASSERT_EQ(p[1], 0);
        ASSERT_EQ(p[2], 0);
      }
  }

  void expectBlank(int column, int row) const {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(texel(column, row, x, y)[0], 0) << column << "," << row;
  }

  // The text is expected from column 0. The blankAfter cells behind it catch stray characters:
  // "fps: 100.00" fills cells 0 to 10, and with 5 the cells 11 to 15 must be empty.
  void expectLine(int row, const std::string& text, int blankAfter) const {
    for (std::size_t i = 0; i < text.size(); ++i) expectGlyph(static_cast<int>(i), row, text[i]);
    for (int c = static_cast<int>(text.size()); c < static_cast<int>(text.size()) + blankAfter; ++c)
      expectBlank(c, row);
  }

  std::vector<std::uint8_t> screen;
};

}  // namespace

TEST_F(StatsOverlayTest, TheFirstFrameShowsTheRateInCellsZeroToTenOfRowZero) {
  setShowStats(true);
  loadFont();
  // A frame time of 0.01 s gives 1 / 0.01 = 100 frames a second; the average still reads 0.00 on
  // this first frame.
  drawStatsLines(0.0f, 0.01);
  readScreen();
  expectLine(0, "fps: 100.00", 5);
  expectLine(1, "avg: 0.00", 5);
  expectLine(2, "time: 0.00", 5);
  for (int c = 0; c < 12; ++c) expectBlank(c, 3);
}

TEST_F(StatsOverlayTest, AFrameTimeOfZeroPrintsAnInfiniteRate) {
  setShowStats(true);
  loadFont();
  drawStatsLines(0.0f, 0.0);
  readScreen();
  expectLine(0, "fps: inf", 3);
}

TEST_F(StatsOverlayTest, TextStopsAtALineFeedOrCarriageReturnAndStartsAtItsCell) {
  setShowStats(true);
  loadFont();
  drawText(10, 5, "ab\ncd");
  drawText(20, 29, "xy\rzw");
  readScreen();
  expectGlyph(10, 5, 'a');
  expectGlyph(11, 5, 'b');
  // Cells 12 and 13 would show "cd" if the line feed were skipped, and row 6 would show it if the
  // text wrapped.
  for (int c = 12; c < 15; ++c) expectBlank(c, 5);
  for (int c = 10; c < 14; ++c) expectBlank(c, 6);
  expectGlyph(20, 29, 'x');  // the bottom row of the grid
  expectGlyph(21, 29, 'y');
  expectBlank(22, 29);
  expectBlank(9, 5);
}

TEST_F(StatsOverlayTest, CharactersOutsideTheFontLeaveTheirCellEmpty) {
  setShowStats(true);
  loadFont();
  // The literal is split because a hex escape takes every hex digit after it: "\x80c" would be
  // read as one escape. The tab and \x80 each still use up a cell, so 'b' lands in cell 2 and 'c'
  // in cell 5.
  drawText(0, 8,
           "a\tb\x7f\x80"
           "c");
  readScreen();
  expectGlyph(0, 8, 'a');
  expectBlank(1, 8);
  expectGlyph(2, 8, 'b');
  expectGlyph(3, 8, '\x7f');  // the last glyph of the font
  expectBlank(4, 8);
  expectGlyph(5, 8, 'c');
}

TEST_F(StatsOverlayTest, DrawingLeavesTexturingOnTheBlendSetAndDepthBackToLessOrEqual) {
  setShowStats(true);
  loadFont();
  // Moves away from unit 0, so the check below shows that drawText selects it again.
  if (maxTextureUnits() > 1) activeTextureEntry()(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  // These blend factors and this depth function differ from the expected ones, so the checks pass
  // only if drawText sets its own.
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthFunc(GL_GREATER);
  drawText(0, 0, "x");
  GLint value = 0;
  if (maxTextureUnits() > 1) {
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &value);
    EXPECT_EQ(value, GL_TEXTURE0_ARB);
  }
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glGetIntegerv(GL_BLEND_SRC, &value);
  EXPECT_EQ(value, GL_SRC_ALPHA);
  glGetIntegerv(GL_BLEND_DST, &value);
  EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LEQUAL);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  EXPECT_EQ(value, getTexture("statFont", 0));
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[1], 1.0f);
  EXPECT_EQ(colour[2], 1.0f);
}

TEST_F(StatsOverlayTest, WithStatsOffNothingIsDrawnAndNoStateChanges) {
  // No font exists: a request for it would end the program.
  glDisable(GL_TEXTURE_2D);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDepthFunc(GL_LESS);
  // Quarters are exact in binary floating point, so the colour can be compared with EXPECT_EQ.
  glColor3f(0.25f, 0.5f, 0.75f);
  drawText(0, 0, "fps: %.2f", 100.0);
  drawStatsLines(0.0f, 0.01);
  readScreen();
  // Alpha is compared too; it is zero because setUp2D clears with alpha 0 by default.
  for (std::size_t i = 0; i < screen.size(); ++i) ASSERT_EQ(screen[i], 0) << i;
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  GLint value = 0;
  glGetIntegerv(GL_BLEND_SRC, &value);
  EXPECT_EQ(value, GL_ONE);
  glGetIntegerv(GL_BLEND_DST, &value);
  EXPECT_EQ(value, GL_ZERO);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LESS);
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 0.25f);
  EXPECT_EQ(textureCount(), 0);
}

TEST_F(StatsOverlayTest, TheRenderersCameraLinesAreDrawnOnRowsFourAndFive) {
  setShowStats(true);
  loadFont();
  installStatsText();
  Scene scene;
  // The viewer list has to be created with emplace before a viewer can be added to it.
  scene.viewers.emplace();
  scene.viewers->push_back(std::make_unique<Viewer>());
  scene.viewers->back()->position = Vector(0, 0, 10);
  renderScene(scene, 0);
  readScreen();
  expectLine(4, "0.0 0.0 10.0 -> 0.0 0.0 0.0", 3);
  expectLine(5, "fov 90.0 rot 0.0", 3);
  // Pairs with installStatsText; it is reached even after a failed glyph check, since that leaves
  // only the helper.
  statsTextReset();
}
