/*
 * Turns scene parameters into bounded integers and issues small pieces of OpenGL state and
 * geometry. The depth and blend settings stay in the GL context until something sets them again,
 * so each depthOff needs its depthRestore.
 */
#include "scenes/scene_2d.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

std::int32_t truncatedParam(void** params, int index) {
  const float v = numberParam(params, index);
  // NaN has to be caught first: it fails both range comparisons below and would reach the cast.
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

void depthOff() {
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_ALWAYS);
}

void depthRestore() {
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
}

void setBlendMode(float m) {
  if (m < 1.0f)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  else if (m < 2.0f)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
}

void texturedRectangle(float left, float top, float right, float bottom, float sRepeat,
                       float tRepeat) {
  glBegin(GL_POLYGON);
  glTexCoord2f(0.0f, tRepeat);
  glVertex2f(left, top);
  glTexCoord2f(sRepeat, tRepeat);
  glVertex2f(right, top);
  glTexCoord2f(sRepeat, 0.0f);
  glVertex2f(right, bottom);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(left, bottom);
  glEnd();
}
