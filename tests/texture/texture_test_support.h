#pragma once
// The fixture of the texture tests: a scratch data root, an empty cache and a GL context.

#include <GL/gl.h>

#include <string>
#include <vector>

#include "assets/pak.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"
#include "texture/texture.h"

class TextureTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    textureManagerReset();
    openTestWindow();
    pakInit("zun.pak");
  }
  void TearDown() override {
    pakExit();
    ScratchDirTest::TearDown();
  }
};

// The texture object's level 0 as OpenGL holds it, RGBA.
inline std::vector<std::uint8_t> readTexture(int handle, int* width = nullptr,
                                             int* height = nullptr) {
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handle));
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  if (width) *width = w;
  if (height) *height = h;
  std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!pixels.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Pixel (x, y) of a slot, y counted from the first row in memory (the picture's bottom).
inline std::vector<int> slotPixel(int handle, int x, int y) {
  const TextureSlot& t = textureSlot(handle);
  const std::uint8_t* p = &t.pixels[(std::size_t(y) * t.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
