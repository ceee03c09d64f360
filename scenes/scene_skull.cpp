// SceneSkull (see scene_skull.h). Sections: construction, "animate" and its steps, the setters,
// "killCrow", the function table.

#include "scenes/scene_skull.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/progress.h"
#include "base/random.h"
#include "base/report.h"
#include "base/text.h"
#include "render/particle_system.h"
#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_3d.h"
#include "texture/texture.h"

namespace {

constexpr const char* kSceneFile = "data\\skull";
constexpr float kTrackSeconds = 20.0f;  // every mesh and viewer loops its tracks in 20 s
constexpr const char* const kCrows[kSkullCrows] = {"crow01", "crow02", "crow03"};
constexpr const char* const kSpears[6] = {"spear01", "spear02", "spear03",
                                          "spear04", "spear05", "spear06"};
constexpr const char* const kSparks[6] = {"spark01", "spark02", "spark03",
                                          "spark04", "spark05", "spark06"};
constexpr const char* const kFireShapes[4] = {"fire01", "fire02", "fire03", "fire04"};
constexpr const char* const kSmokeShapes[4] = {"smoke01", "smoke02", "smoke03", "smoke04"};
constexpr int kSmokeSystems = kSkullCrows;  // systems 3 to 5; 0 to 2 are the fire
// Records for each crow's fire and smoke made before the show, so that its frames allocate
// nothing while setParticleCount asks for up to this many.
constexpr std::size_t kCrowParticleRoom = 128;

SceneSkull& skull(Scene* scene) { return *static_cast<SceneSkull*>(scene); }

int draw100() { return demoRand() % 100; }

// The crow index of a parameter; only 0, 1 and 2 name a crow.
int crowIndex(const SceneSkull& s, void** p, const char* function) {
  const std::int32_t c = truncatedParam(p, 0);
  if (c < 0 || c >= kSkullCrows)
    demoError("%s: crow %d is not allowed in %s (0 to 2)", function, c, s.name);
  return c;
}

// ---- construction -----------------------------------------------------------------------------

bool startsWithIgnoringCase(const char* text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return std::strlen(text) >= n && equalsIgnoringCase(text, prefix, n);
}

// Every light flares with a glow; light 2 flares not at all. The lights named "smoke..." and
// "fire..." are the particles' shapes: they take no part in lighting, smoke darkens, fire adds
// its colour.
void setUpLights(SceneSkull& s) {
  sceneLightAt(s, 2).intensity = 1.0f;
  for (auto& light : *s.lights) {
    light->flareSize = 25.0f;
    light->flareStrength = 1.0f;
    light->glow = 1;
  }
  sceneLightAt(s, 2).flareSize = 0.0f;
  for (std::size_t i = 0; i < s.lights->size(); ++i) {
    Light& light = *(*s.lights)[i];
    const int variant = static_cast<int>(i % 4) + 1;
    if (startsWithIgnoringCase(light.name, "smoke")) {
      light.flareSize = 40.0f;
      light.flareStrength = -0.4f;
      light.active = 0;
      light.glow = 0;
      light.color[0] = light.color[1] = light.color[2] = 1.0f;
      std::snprintf(light.flareTexture, sizeof light.flareTexture, "data\\flare_smoke%d", variant);
    } else if (startsWithIgnoringCase(light.name, "fire")) {
      light.flareSize = 15.0f;
      light.flareStrength = 0.4f;
      light.active = 0;
      light.glow = 0;
      light.color[0] = 1.0f;
      light.color[1] = 0.5f + 0.5f * std::sin(static_cast<float>(i));
      light.color[2] = 0.2f;
      std::snprintf(light.flareTexture, sizeof light.flareTexture, "data\\flare_fire%d", variant);
    }
  }
  Light& spark = sceneLight(s, "SparkLight");
  spark.intensity = 0.0f;
  spark.flareSize = 0.0f;
}

void turnOffSphereMapping(SceneSkull& s) {
  sceneMesh(s, "rock").sphereMap = 0;
  for (const char* spear : kSpears) sceneMesh(s, spear).sphereMap = 0;
}

void setUpMeshes(SceneSkull& s) {
  for (auto& mesh : *s.meshes) mesh->setPlayMode(kTrackSeconds, 1);
  if (s.viewers)
    for (auto& viewer : *s.viewers) viewer->setPlayMode(kTrackSeconds, 1);
  // The crows wait at the start of their flight until setAnimationState moves them on.
  for (const char* name : kCrows) {
    Mesh& crow = sceneMesh(s, name);
    crow.texture = getTexture("data\\crow", 1);
    crow.setFixedTime(0.0f);
  }
  for (const char* name : kSparks) {
    Mesh& spark = sceneMesh(s, name);
    spark.twoSided = 1;
    spark.renderPass = 1;
  }
  for (const char* name : {"laser01", "laser02"}) {
    Mesh& laser = sceneMesh(s, name);
    laser.lit = 0;
    laser.renderPass = 1;
    laser.twoSided = 1;
  }
  for (const char* name : {"clouds01", "clouds02"}) {
    Mesh& clouds = sceneMesh(s, name);
    clouds.twoSided = 1;
    clouds.lit = 0;
    clouds.renderPass = 3;
  }
}

// Fire and smoke ride on the crows and emit nothing until setParticleCount.
void setUpParticles(SceneSkull& s) {
  s.particleSystems = allocParticleSystems(2 * kSkullCrows);
  const ParticleSetup fire = {.life = 0.6f,
                              .lifeVariation = 0.1f,
                              .velocitySpread = 30.0f,
                              .positionSpread = 4.0f,
                              .baseVelocity = Vector(0, 80, 0),
                              .gravity = Vector(0, 100, 0),
                              .peakAlpha = 1.3f,
                              .room = kCrowParticleRoom};
  const ParticleSetup smoke = {.life = 2.0f,
                               .lifeVariation = 0.4f,
                               .velocitySpread = 30.0f,
                               .baseVelocity = Vector(0, 50, 0),
                               .gravity = Vector(0, 50, 0),
                               .basePosition = Vector(0, 20, 0),
                               .peakAlpha = 1.3f,
                               .room = kCrowParticleRoom};
  for (int c = 0; c < kSkullCrows; ++c) {
    Mesh& crow = sceneMesh(s, kCrows[c]);
    ParticleSystem& flames = *(*s.particleSystems)[static_cast<std::size_t>(c)];
    for (const char* shape : kFireShapes) flames.addShape(&sceneLight(s, shape));
    applyParticleSetup(flames, fire, &crow);
    ParticleSystem& puffs = *(*s.particleSystems)[static_cast<std::size_t>(c + kSmokeSystems)];
    for (const char* shape : kSmokeShapes) puffs.addShape(&sceneLight(s, shape));
    applyParticleSetup(puffs, smoke, &crow);
  }
}

// ---- "animate" --------------------------------------------------------------------------------

// The wings beat: the twist turns about the body's axis (z) by an angle that grows across the
// wings (x), so both wing tips rise and fall together.
void beatWings(SceneSkull& s, float t) {
  const float beats[kSkullCrows] = {std::sin(3.7f * t + 35.2f), std::sin(4.0f * t),
                                    std::sin(6.0f * t + 1.39f)};
  for (int c = 0; c < kSkullCrows; ++c)
    sceneMesh(s, kCrows[c]).twist(Vector(0, 0, 1), Vector(1, 0, 0), beats[c]);
}

// The first two draw-array vertices form one edge of the cloud quad, the next two the other:
// the texture runs across it once, scrolled by the time.
void scrollClouds(Mesh& clouds, float v) {
  const float edges[4] = {v, v, v + 1.0f, v + 1.0f};
  const std::size_t n = std::min<std::size_t>(4, clouds.texCoords.size() / 2);
  for (std::size_t i = 0; i < n; ++i) clouds.texCoords[2 * i + 1] = edges[i];
}

void flickerSparks(SceneSkull& s) {
  for (const char* name : kSparks)
    sceneMesh(s, name).flags = draw100() < s.sparkRate ? 0 : kFlagHidden;
  Light& light = sceneLight(s, "SparkLight");
  light.intensity = static_cast<float>(draw100()) / 10000.0f * static_cast<float>(s.sparkRate);
  if (light.intensity > 0.5f) light.intensity = 0.5f;
}

// Each beam, shown at the laser rate, is stretched along its y axis to the target's distance
// and turned from y toward it.
void aimLasers(SceneSkull& s) {
  Mesh* beams[2] = {&sceneMesh(s, "laser01"), &sceneMesh(s, "laser02")};
  if (!s.laserTarget[0]) {
    for (Mesh* beam : beams) beam->flags = kFlagHidden;
    return;
  }
  const Object3D* target = s.findObject(s.laserTarget);
  for (Mesh* beam : beams) beam->flags = draw100() < s.laserRate ? 0 : kFlagHidden;
  for (Mesh* beam : beams) beam->reset();
  const Vector up(0, 1, 0);
  for (Mesh* beam : beams) {
    const Vector d = target->getPosition() - beam->position;
    Vector axis = cross(d, up);
    axis.normalize();
    beam->scale(Vector(1, d.length() / beam->radius, 1));
    beam->rotate(axis, angleTo(d, up));
  }
}

void animate(Scene* scene, float t, void** p) {
  SceneSkull& s = skull(scene);
  s.currentViewer = truncatedParam(p, 0);
  beatWings(s, t);
  scrollClouds(sceneMesh(s, "clouds01"), t / 5.0f);
  scrollClouds(sceneMesh(s, "clouds02"), t / 7.0f);
  flickerSparks(s);
  sparkTexture("data\\spark");
  aimLasers(s);
  renderScene(s, t);
}

// ---- the setters ------------------------------------------------------------------------------

// (intensity of lights 0 and 1, intensity of light 2, its red, green and blue)
void setLights(Scene* scene, float, void** p) {
  SceneSkull& s = skull(scene);
  sceneLightAt(s, 0).intensity = numberParam(p, 0);
  sceneLightAt(s, 1).intensity = numberParam(p, 0);
  Light& third = sceneLightAt(s, 2);
  third.intensity = numberParam(p, 1);
  for (int k = 0; k < 3; ++k) third.color[k] = numberParam(p, 2 + k);
}

void setSparkRate(Scene* scene, float, void** p) { skull(scene).sparkRate = truncatedParam(p, 0); }

// (target object name, rate in percent)
void setLaser(Scene* scene, float, void** p) {
  SceneSkull& s = skull(scene);
  copyName(s.laserTarget, textParam(p, 0));
  s.laserRate = truncatedParam(p, 1);
}

void setLaserOpacity(Scene* scene, float, void** p) {
  sceneMesh(*scene, "laser01").opacity = numberParam(p, 0);
  sceneMesh(*scene, "laser02").opacity = numberParam(p, 1);
}

// (crow, count): the crow's fire and smoke keep about `count` particles each.
void setParticleCount(Scene* scene, float, void** p) {
  SceneSkull& s = skull(scene);
  const int c = crowIndex(s, p, "setParticleCount");
  const std::int32_t count = truncatedParam(p, 1);
  for (int index : {c, c + kSmokeSystems}) {
    ParticleSystem& system = *(*s.particleSystems)[static_cast<std::size_t>(index)];
    system.maxCount = count;
    system.rate = static_cast<float>(count) / system.life;
  }
}

// ---- "killCrow" -------------------------------------------------------------------------------

// Called every frame of the fall, t growing from 0: the first call takes the crow off its
// tracks where its flight had carried it; then it tumbles ever faster, drops and drifts away.
void killCrow(Scene* scene, float t, void** p) {
  SceneSkull& s = skull(scene);
  const int c = crowIndex(s, p, "killCrow");
  Mesh& crow = sceneMesh(s, kCrows[c]);
  if (crow.tracks) {
    s.crowOffsets[c] = crow.getPosition() - crow.position;
    s.shotCrowTracks[c] = std::move(crow.tracks);
  }
  crow.reset();
  crow.rotate(Vector(std::sin(t), std::sin(0.32f * t), std::cos(0.76f * t)), 2.5f * t);
  crow.translate(s.crowOffsets[c] + Vector(0, -30.0f * t * t, -70.0f * t));
}

const SceneFunctionEntry kSceneSkullFunctions[] = {
    {"animate", animate, 1, 0},
    {"setLights", setLights, 5},
    {"setSparkRate", setSparkRate, 1},
    {"setLaser", setLaser, 2},
    {"setLaserOpacity", setLaserOpacity, 2},
    {"setParticleCount", setParticleCount, 2},
    {"killCrow", killCrow, 1},
    {"setAnimationState", setAnimationState, 2},
};

const char* const kSceneSkullObjects[] = {
    "rock",    "spear01", "spear02", "spear03",  "spear04",  "spear05", "spear06", "SparkLight",
    "crow01",  "crow02",  "crow03",  "spark01",  "spark02",  "spark03", "spark04", "spark05",
    "spark06", "laser01", "laser02", "clouds01", "clouds02", "fire01",  "fire02",  "fire03",
    "fire04",  "smoke01", "smoke02", "smoke03",  "smoke04",
};

}  // namespace

const SceneTable kSceneSkullTable = {"SceneSkull",
                                     kSceneSkullFunctions,
                                     constructSceneAs<SceneSkull>,
                                     destroySceneAs<SceneSkull>,
                                     {kSceneFile, kSceneSkullObjects, 1, 3}};

SceneSkull::SceneSkull() {
  registerSceneTable(*this, kSceneSkullTable);
  progress("Loading %s", name);
  load3DScene(kSceneFile, this);
  turnOffSphereMapping(*this);
  sparkRate = 0;
  laserTarget[0] = '\0';
  setUpLights(*this);
  setUpMeshes(*this);
  setSkyBox("", "data\\skullbot", "data\\skullnorth", "data\\skullwest", "data\\skullsouth",
            "data\\skulleast");
  setUpParticles(*this);
  finishSceneConstruction(*this, "Skull");
}
