/*
 * Moves lights along their keyframe tracks, hands them to OpenGL's fixed-function lighting, and
 * creates and destroys the lists that own them. updateFromTracks has to run before applyToGL,
 * which reads the position and direction it sets. The only state shared between lights is the
 * registered destroyer, which LightDelete consults when a list lets go of a light.
 */
#include "scene/light.h"

#include <GL/gl.h>

#include "base/report.h"

namespace {

struct LightState {
  LightDestroyer volLightDestroyer = nullptr;
};

LightState lightState;

Vector trackPoint(const Animation& track, float time) {
  return track.getMatrix(time).transform(Vector(0, 0, 0));
}

}  // namespace

Light::~Light() { demoLog("  destroying light %s\n", name); }

void Light::setTargetTrack(const Animation& track) {
  if (track.type != kTrackPosition) demoError("Lights support only position keys");
  targetTrack = std::make_unique<Animation>(track);
}

// Call it after setTargetTrack: the copied track starts with a duration of 1.0, and one attached
// later would miss these values.
void Light::setPlayMode(float duration, std::uint8_t loop) {
  Object3D::setPlayMode(duration, loop);
  if (targetTrack) {
    targetTrack->duration = duration;
    targetTrack->loop = loop;
  }
}

void Light::updateFromTracks(float time) {
  if (!tracks && !targetTrack) return;
  if (Animation* positionTrack = track(kTrackPosition)) position = trackPoint(*positionTrack, time);
  // The position has to be moved first, since the direction is measured from the light's new
  // place.
  if (targetTrack) direction = trackPoint(*targetTrack, time) - position;
}

void Light::applyToGL(int slot) const {
  const GLenum gl = GL_LIGHT0 + static_cast<GLenum>(slot);
  glEnable(gl);
  const float diffuse[4] = {color[0], color[1], color[2], 1.0f};
  const float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float where[4] = {position.x, position.y, position.z, 1.0f};
  glLightfv(gl, GL_DIFFUSE, diffuse);
  glLightfv(gl, GL_SPECULAR, specular);
  glLightfv(gl, GL_POSITION, where);
  // Without a range the light is intensity times as bright everywhere; with one it has its
  // full intensity at that distance and falls off as 1 / distance.
  if (range <= 0.0f) {
    glLightf(gl, GL_CONSTANT_ATTENUATION, 1.0f / intensity);
    glLightf(gl, GL_LINEAR_ATTENUATION, 0.0f);
  } else {
    glLightf(gl, GL_CONSTANT_ATTENUATION, 0.0f);
    // With range 200 and intensity 2 the factor is 1/400, which gives brightness 2 at distance 200
    // and 1 at 400.
    glLightf(gl, GL_LINEAR_ATTENUATION, 1.0f / (range * intensity));
  }
  glLightf(gl, GL_QUADRATIC_ATTENUATION, 0.0f);
  if (spot) {
    const float axis[3] = {direction.x, direction.y, direction.z};
    glLightfv(gl, GL_SPOT_DIRECTION, axis);
    // OpenGL wants the angle from axis to edge, so a 45 degree cone passes 22.5.
    glLightf(gl, GL_SPOT_CUTOFF, coneAngle / 2.0f);
    glLightf(gl, GL_SPOT_EXPONENT, 1.0f);
  } else {
    glLightf(gl, GL_SPOT_CUTOFF, 180.0f);
  }
}

// A channel of 0.5 or more sets its bit: (1, 0.5, 0.2) gives 4 + 2 = 6.
int colorIndex(const Light& light) {
  return (light.color[0] >= 0.5f ? 4 : 0) + (light.color[1] >= 0.5f ? 2 : 0) +
         (light.color[2] >= 0.5f ? 1 : 0);
}

void setVolLightDestroyer(LightDestroyer destroyer) { lightState.volLightDestroyer = destroyer; }

void LightDelete::operator()(Light* light) const {
  if (light && light->type == kObjectVolLight && lightState.volLightDestroyer)
    lightState.volLightDestroyer(light);
  else
    delete light;
}

std::vector<LightPtr> allocLights(int n) {
  std::vector<LightPtr> list;
  for (int i = 0; i < n; ++i) list.emplace_back(new Light);
  return list;
}

void lightReset() { lightState = LightState{}; }
