/*
 * Puts the GL context into a known state for a test and reads the result back from the back
 * buffer. Read before a buffer swap, as the back buffer's contents are undefined after one.
 */
#include "tests/support/gl_fixture.h"

void setUp2D(int width, int height, float r, float g, float b, float a) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  clearScreen(r, g, b, a);
}

void clearScreen(float r, float g, float b, float a) {
  // glClear obeys the depth mask: with depth writes off, the old depth values would stay.
  glDepthMask(GL_TRUE);
  glClearColor(r, g, b, a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlTest::SetUp() {
  ScratchDirTest::SetUp();
  openTestWindow(width, height);
  setUp2D(width, height);
}

std::vector<Pixel> readRow(int y, int x, int count) {
  std::vector<std::uint8_t> bytes(std::size_t(count) * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, count, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  std::vector<Pixel> row(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < row.size(); ++i)
    row[i] = {bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]};
  return row;
}

// readRow takes y before x, the reverse of this function.
Pixel readPixel(int x, int y) { return readRow(y, x, 1)[0]; }

std::vector<std::uint8_t> readScreen(int width, int height) {
  std::vector<std::uint8_t> screen(std::size_t(width) * height * 4);
  glReadBuffer(GL_BACK);
  // With an alignment of 8 left by other code, rows of odd width would be padded and overrun the
  // buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
  return screen;
}

GLint integerState(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}
