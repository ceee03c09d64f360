/*
 * Moves lights along their keyframe tracks, reduces their colours to an index from 0 to 7 and
 * destroys them. A position track places the light, and a separate target track aims it.
 * LightDelete hands volumetric lights to the function held in the shared lightState, which
 * VolLight's constructor registers.
 */
#include "render/light.h"

#include "shell/report.h"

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
  // The copy does not take over the source's duration, so setPlayMode has to come after this call.
  targetTrack = std::make_unique<Animation>(track);
}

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
  // Uses the position just updated and is not normalized: target (0, 0, 10) from (0, 0, 4) gives
  // (0, 0, 6).
  if (targetTrack) direction = trackPoint(*targetTrack, time) - position;
}

int colorIndex(const Light& light) {
  // Colour (1, 0.5, 0.2) gives 4 + 2 + 0 = 6.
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
