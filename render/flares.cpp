// The flare's visibility is left to the depth test alone.

#include "render/flares.h"

#include <GL/gl.h>

#include <cmath>

#include "texture/texture.h"

namespace {

// Four corners about centre p with axes x and y and half size s; the texture's top edge
// (t = 1) goes to the top of the screen when y points down.
void drawFlareSquare(const Vector& p, const Vector& x, const Vector& y, float s) {
  const Vector corners[4] = {p - (x + y) * s, p + (x - y) * s, p + (x + y) * s, p + (y - x) * s};
  const float texture[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  glBegin(GL_POLYGON);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2f(texture[i][0], texture[i][1]);
    glVertex3f(corners[i].x, corners[i].y, corners[i].z);
  }
  glEnd();
}

void bindTexture(int handle) { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handle)); }

void drawNormalFlare(Light& light, const Vector& down, const Vector& right, float fade) {
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDisable(GL_ALPHA_TEST);
  float s = light.flareSize;
  const int index = colorIndex(light);
  if (light.glow && light.intensity != 0.0f && index > 0) {
    s *= 0.5f;
    bindTexture(lightTextureBase() + index - 1);
    glColor4f(1.0f, 1.0f, 1.0f, fade);
    drawFlareSquare(light.position, right, down, s);
  }
  const float k = light.flareStrength;
  if (k == 0.0f) return;
  s = light.intensity > 1.0f ? s * 0.5f * light.intensity : s * 0.5f;
  if (k < 0.0f) glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);  // darkens what lies behind
  bindTexture(getTexture(light.flareTexture, 0));
  glColor4f(std::fabs(light.color[0] * k) * fade, std::fabs(light.color[1] * k) * fade,
            std::fabs(light.color[2] * k) * fade, 1.0f);
  drawFlareSquare(light.position, right, down, s);
}

// A solid sprite that writes depth where it is opaque, so balls hide each other.
void drawBallFlare(const Light& light, const Vector& down, const Vector& right, float fade) {
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.0f);
  const float s = light.flareSize * 0.5f * light.intensity;
  bindTexture(getTexture("data\\flare_vectorball", 0));
  glColor4f(light.color[0], light.color[1], light.color[2], fade);
  drawFlareSquare(light.position, right, down, s);
}

}  // namespace

void drawFlare(Light& light, const Vector& down, const Vector& right, float time, float fade) {
  if (light.type == kObjectVolLight) return;  // its beams are drawn by its own code
  light.updateFromTracks(time);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glEnable(GL_TEXTURE_2D);
  if (light.flareType == kFlareBall)
    drawBallFlare(light, down, right, fade);
  else if (light.flareSize > 0.0f)
    drawNormalFlare(light, down, right, fade);
}
