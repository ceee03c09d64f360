// Handlers of cameras, lights and keyframe tracks.

#include <cmath>
#include <cstring>
#include <numbers>

#include "scene/scene.h"
#include "scenefile/ase_tokens.h"
#include "scenefile/loader_state.h"
#include "scenefile/scene_objects.h"
#include "scenefile/scene_reader.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The light or camera that pass 2 fills, or null in pass 1 and before the first one.
Light* lightToFill() { return passTwo() && sceneFile().lightIndex >= 0 ? &currentLight() : nullptr; }
Viewer* viewerToFill() {
  return passTwo() && sceneFile().cameraIndex >= 0 ? &currentViewer() : nullptr;
}

// Gives the finished track to the object that the current kind names. Meshes take all three types,
// lights take rotation and position, and cameras and both targets take position only; any other
// pairing is dropped without an error.
void handOver(const Animation& track) {
  SceneFileState& s = sceneFile();
  const std::uint8_t k = s.kind;
  if (track.type == kTrackScale) {
    if (k == kind::mesh) addTrack(currentMesh(), track);
  } else if (track.type == kTrackRotation) {
    if (k == kind::mesh) addTrack(currentMesh(), track);
    else if (k == kind::light) addTrack(currentLight(), track);
  } else if (k == kind::mesh) {
    addTrack(currentMesh(), track);
  } else if (k == kind::light) {
    addTrack(currentLight(), track);
  } else if (k == kind::lightTarget) {
    currentLight().setTargetTrack(track);
  } else if (k == kind::camera) {
    Viewer& viewer = currentViewer();
    // Tested before the track is set, so a second position track ends the load and does not
    // replace the first.
    if (viewer.positionTrack) sceneFail("Viewer: duplicated animations of type position");
    viewer.setPositionTrack(track);
  } else if (k == kind::cameraTarget) {
    Viewer& viewer = currentViewer();
    if (viewer.targetTrack) sceneFail("Viewer: duplicated target animation of type position");
    viewer.setTargetTrack(track);
  }
}

// Fills the one shared track of the loader state, which is therefore good for a single track at a
// time and must be handed over before the next begins.
void readTrack(std::uint8_t code, std::uint8_t type, std::uint8_t smooth) {
  SceneFileState& s = sceneFile();
  Animation& track = s.track;
  track.smooth = smooth;
  writeLine(code);
  track.type = type;
  // The count is taken ahead of parseBlock, because the room for the keys must exist before the
  // first key is inserted.
  const int n = countBlock();
  if (passTwo()) track.allocKeys(n);
  // takeKey inserts keys only while this is set, so a key outside a track cannot land in the
  // shared one.
  s.inTrack = true;
  parseBlock();
  s.inTrack = false;
  // lastKeyFrame is reset per animation block, not per track, so a track is at least as long as
  // those before it in the block. With a last frame of 60 and 30 frames per second the duration is
  // 2 seconds.
  track.length = static_cast<float>(s.lastKeyFrame);
  // Without a frame speed above 0 the seconds are unknown; the copies start at 1.0 anyway.
  if (s.framesPerSecond > 0)
    track.duration = static_cast<float>(s.lastKeyFrame) / static_cast<float>(s.framesPerSecond);
  if (passTwo()) handOver(track);
}

// Keys: time in ticks, then the values; the frame is ticks / ticks per frame.
void takeKey(std::int32_t ticks, const float* values, float angle) {
  SceneFileState& s = sceneFile();
  // Also keeps the division below from dividing by zero.
  if (s.ticksPerFrame <= 0)
    sceneFail("key before a *SCENE_TICKSPERFRAME above 0 (%d)", s.ticksPerFrame);
  // Whole-number division drops the rest: at 160 ticks per frame, 4800 ticks give frame 30, and so
  // do 4880.
  const std::int32_t frame = ticks / s.ticksPerFrame;
  if (passTwo() && s.inTrack) insertTrackKey(static_cast<float>(frame), values, angle);
  // Kept up in both passes and even for keys outside a track.
  if (frame > s.lastKeyFrame) s.lastKeyFrame = frame;
}

void readKey(std::uint8_t code, bool swapScale) {
  SceneFileState& s = sceneFile();
  std::int32_t ticks;
  float v[3];
  if (textMode()) {
    // The three values after the ticks fill v in order; any further ones on the line are not used.
    scanLine("%d %f %f %f", &ticks, v);
    std::swap(v[1], v[2]);        // a scale swaps its second and third value;
    if (!swapScale) v[2] = -v[2];  // a point (x, y, z) becomes (x, z, -y)
  } else {
    // The twin's values were swapped and signed before they were written, so they are taken as
    // they are.
    ticks = s.reader.registers.integer;
    std::memcpy(v, s.reader.registers.vector, sizeof v);
  }
  writeLine(code, ticks, v);
  takeKey(ticks, v, 0.0f);
}

// Into -pi .. pi; far-off angles are brought near first so the steps of 2 pi stay few.
float foldAngle(float a) {
  // Must come first: an infinite angle would never leave the loops below.
  if (!std::isfinite(a)) sceneFail("rotation angle %g is not a number", static_cast<double>(a));
  // The remainder lies within -pi to pi already. Below the limit the loops need some 500 steps at
  // most; 4.0 becomes about -2.28 in one.
  if (std::fabs(a) > 1000.0f * kPi) a = std::remainder(a, 2.0f * kPi);
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

}  // namespace

// ---- Cameras -------------------------------------------------------------------------------

void onCameraObject() {
  // Raised before the block is parsed, so that the handlers inside fill the new camera and not the
  // one before.
  ++sceneFile().cameraIndex;
  parseKindBlock(kind::camera, cmd::cameraObject);
}

void onCameraSettings() {
  // onNodeTm has left the kind at the camera's target, so it is set back here.
  sceneFile().kind = kind::camera;
  writeLine(cmd::cameraSettings);
  parseBlock();
}

void onCameraFar() {
  const float value = getFloat();
  writeLine(cmd::cameraFar, value);
  if (Viewer* viewer = viewerToFill()) viewer->farPlane = value;
}

void onCameraFov() {
  const float value = getFloat();
  writeLine(cmd::cameraFov, value);
  // From radians to degrees: 0.7854 becomes about 45.
  if (Viewer* viewer = viewerToFill()) viewer->fov = value * 180.0f / kPi;
}

// ---- Lights --------------------------------------------------------------------------------

void onLightObject() {
  ++sceneFile().lightIndex;
  parseKindBlock(kind::light, cmd::lightObject);
}

void onLightType() {
  std::int32_t type = 0;
  if (textMode()) {
    const char* line = sceneFile().lines.line;
    // The type is the last word of the line. The token itself ends with a blank, so strrchr always
    // finds one.
    const char* word = std::strrchr(line, ' ') + 1;
    if (startsWithToken(word, "omni")) type = 0;
    else if (startsWithToken(word, "target")) type = 1;
    else sceneFail("unsupported light type %s", word);
  } else {
    // The twin holds a number; anything but 0 counts as a target light.
    type = getInt() == 0 ? 0 : 1;
  }
  writeLine(cmd::lightType, type);
  // In pass 2 onNodeTm reads this flag to decide whether a target's node block follows, so the
  // type must come before the light's node block.
  if (Light* light = lightToFill()) light->spot = static_cast<std::uint8_t>(type);
}

void onLightUseLight() {
  const std::int32_t value = getInt();
  writeLine(cmd::lightUseLight, value);
  // Only the value 1 switches the light on.
  if (Light* light = lightToFill()) light->active = value == 1 ? 1 : 0;
}

void onLightSettings() {
  writeLine(cmd::lightSettings);
  parseBlock();
}

void onLightColor() {
  float v[3];
  getVector(v);
  writeLine(cmd::lightColor, v);
  if (Light* light = lightToFill()) std::memcpy(light->color, v, sizeof v);
}

void onLightIntens() {
  const float value = getFloat();
  writeLine(cmd::lightIntens, value);
  if (Light* light = lightToFill()) light->intensity = value;
}

void onLightFalloff() {
  const float value = getFloat();
  writeLine(cmd::lightFalloff, value);
  // Stored as read, without the change of unit that onCameraFov makes.
  if (Light* light = lightToFill()) light->coneAngle = value;
}

// ---- Tracks --------------------------------------------------------------------------------

void onTmAnimation() {
  SceneFileState& s = sceneFile();
  // While this is set, onNodeName chooses between an object and its target and does not store
  // names.
  s.inAnimation = true;
  s.lastKeyFrame = 0;
  writeLine(cmd::tmAnimation);
  parseBlock();
  s.inAnimation = false;
}

// The last argument is the smooth flag, 1 only for the two Bezier controllers; rotations get 0,
// with TCB keys as well.
void onControlRotTcb() { readTrack(cmd::controlRotTcb, kTrackRotation, 0); }
void onControlRotTrack() { readTrack(cmd::controlRotTrack, kTrackRotation, 0); }
void onControlPosBezier() { readTrack(cmd::controlPosBezier, kTrackPosition, 1); }
void onControlPosTrack() { readTrack(cmd::controlPosTrack, kTrackPosition, 0); }
void onControlScaleBezier() { readTrack(cmd::controlScaleBezier, kTrackScale, 1); }
void onControlScaleTrack() { readTrack(cmd::controlScaleTrack, kTrackScale, 0); }

void onRotationKey() {
  SceneFileState& s = sceneFile();
  std::int32_t ticks;
  float v[4];
  if (textMode()) {
    scanLine("%d %f %f %f %f", &ticks, v);
    // The axis turns like a point, (x, y, z) to (x, z, -y); the angle keeps its sign and is only
    // folded.
    std::swap(v[1], v[2]);
    v[2] = -v[2];
    v[3] = foldAngle(v[3]);
  } else {
    ticks = s.reader.registers.integer;
    std::memcpy(v, s.reader.registers.vector, sizeof v);
  }
  // TCB keys are written as sample keys too, so the twin keeps just the time, axis and angle.
  writeLine(cmd::controlRotSample, ticks, v);
  takeKey(ticks, v, v[3]);
}

// Bezier and sample keys share a handler and are both written under the sample code.
void onPositionKey() { readKey(cmd::controlPosSample, false); }
void onScaleKey() { readKey(cmd::controlScaleSample, true); }
