/*
 * Draws the statistics text as one textured quad per character with immediate-mode OpenGL. The
 * stats lines and the text sink both go through drawText, which does nothing while stats are off.
 * It leaves texturing on, its blend function set and the font bound, but puts the depth test back
 * to GL_LEQUAL.
 */
#include "shell/stats_overlay.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdarg>
#include <cstdio>

#include "base/gl_capabilities.h"
#include "base/report.h"
#include "base/stats_text.h"
#include "shell/frame_loop.h"
#include "texture/texture.h"

namespace {

// Includes the terminating zero, so vsnprintf cuts longer text at 511 characters.
constexpr int kTextSize = 512;
constexpr float kGlyphHeight = 0.0078125f;  // one glyph of the 128 stacked ones

void drawCharacter(int column, int row, unsigned char code) {
  if (code < 32 || code > 127) return;  // outside the font: the cell stays empty
  // The glyphs start at the space, code 32: 'A' (65) is number 33 and spans 33/128 to 34/128 of
  // the texture's height.
  const float t0 = static_cast<float>(code - 32) / 128.0f;
  const float t1 = t0 + kGlyphHeight;
  // Device coordinates run from -1 to 1, so 60 columns are 1/30 wide and 30 rows 1/15 high. Row 0
  // lies between 14/15 and 1, row 29 between -1 and -14/15.
  const float left = static_cast<float>(column) / 30.0f - 1.0f;
  const float right = static_cast<float>(column + 1) / 30.0f - 1.0f;
  const float bottom = static_cast<float>(29 - row) / 15.0f - 1.0f;
  const float top = static_cast<float>(30 - row) / 15.0f - 1.0f;
  glBegin(GL_POLYGON);
  glTexCoord2f(0.0f, t1);
  glVertex2f(left, bottom);
  glTexCoord2f(1.0f, t1);
  glVertex2f(right, bottom);
  glTexCoord2f(1.0f, t0);
  glVertex2f(right, top);
  glTexCoord2f(0.0f, t0);
  glVertex2f(left, top);
  glEnd();
}

}  // namespace

void drawText(int column, int row, const char* format, ...) {
  if (!showStats()) return;
  // Binding acts on the active texture unit and glTexCoord2f feeds unit 0, so unit 0 has to be the
  // active one.
  if (maxTextureUnits() > 1 && activeTextureEntry()) activeTextureEntry()(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  char text[kTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Lets the text cover the scene whatever depth is already stored.
  glDepthFunc(GL_ALWAYS);
  glColor3f(1.0f, 1.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(getTexture("statFont", 0)));
  for (int i = 0; text[i] && text[i] != '\r' && text[i] != '\n'; ++i)
    drawCharacter(column + i, row, static_cast<unsigned char>(text[i]));
  glDepthFunc(GL_LEQUAL);
}

void installStatsText() {
  // Passing the finished text through "%s" keeps a percent sign in it from being read as a format.
  setStatsTextSink(
      [](int column, int row, const char* text) { drawText(column, row, "%s", text); });
}

void drawStatsLines(float t, double frameTime) {
  if (!showStats()) return;
  recordFrameTime(t);
  // frameTime is in seconds: 0.02 shows as 50.00.
  drawText(0, 0, "fps: %.2f", 1.0 / frameTime);
  drawText(0, 1, "avg: %.2f", averageFrameRate());
  drawText(0, 2, "time: %.2f", t);
}
