#pragma once
// The fixture of the SceneFetus, SceneAlien and SceneHell tests: a GL window, fresh state, a
// demo clock the test steps in frames of 40 ms, and the scene built from a small file
// (tests/support/lab_scenes.h); and one check of a particle system's settings.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "base/progress.h"
#include "base/random.h"
#include "platform/timer.h"
#include "render/particle_system.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scenefile/scene_loader.h"
#include "tests/scenes/scene_params.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/lab_scenes.h"
#include "texture/texture.h"

template <class DerivedScene>
class LabSceneTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    progressReset();
    textureManagerReset();
    sceneFileReset();
    lightReset();
    particleSystemReset();
    demoRandReset();
    clockReset();
    milliseconds = 0;
    setTimeSource(now);
    clockStart();
    pakInit("zun.pak");
  }
  void TearDown() override {
    scene.reset();
    setTimeSource(nullptr);
    clockReset();
    pakExit();
    GlTest::TearDown();
  }

  // fileName: "fetus", "monster" or "hell".
  void build(const char* fileName, const AseScene& file) {
    writeLabScene(fileName, file);
    scene = std::make_unique<DerivedScene>();
    scene->prepareStrips(0);
  }

  void call(const char* function, SceneParams params, float t = 0.0f) {
    SceneFunction f = scene->findFunction(function);
    ASSERT_NE(f, nullptr) << function;
    f(scene.get(), t, params.data());
  }

  // One frame, 40 ms of demo time after the last: "animate" through `viewer` at scene time t.
  void animate(float viewer, float t = 0.0f) {
    milliseconds += 40;
    clockUpdate();
    call("animate", {viewer}, t);
  }

  Mesh& mesh(const char* name) { return *static_cast<Mesh*>(scene->findObject(name)); }
  Light& light(const char* name) { return *static_cast<Light*>(scene->findObject(name)); }
  ParticleSystem& system(int i) { return *(*scene->particleSystems)[static_cast<std::size_t>(i)]; }

  std::unique_ptr<DerivedScene> scene;

 private:
  static inline std::uint32_t milliseconds = 0;
  static std::uint32_t now() { return milliseconds; }
};

// The settings a scene's constructor gives a particle system.
struct ParticleSettings {
  float rate;
  std::int32_t maxCount;
  float velocitySpread, positionSpread;
  Vector baseVelocity, gravity;
  float life;
  Vector basePosition;
  float peakAlpha, fadeInTime, minSpin, maxSpin;
};

inline void expectSettings(const ParticleSystem& s, const ParticleSettings& want) {
  EXPECT_EQ(s.rate, want.rate);
  EXPECT_EQ(s.maxCount, want.maxCount);
  EXPECT_EQ(s.velocitySpread, want.velocitySpread);
  EXPECT_EQ(s.positionSpread, want.positionSpread);
  EXPECT_EQ(s.baseVelocity, want.baseVelocity);
  EXPECT_EQ(s.gravity, want.gravity);
  EXPECT_EQ(s.life, want.life);
  EXPECT_EQ(s.basePosition, want.basePosition);
  EXPECT_EQ(s.peakAlpha, want.peakAlpha);
  EXPECT_EQ(s.fadeInTime, want.fadeInTime);
  EXPECT_EQ(s.minSpin, want.minSpin);
  EXPECT_EQ(s.maxSpin, want.maxSpin);
  EXPECT_EQ(s.lifeVariation, 0.5f);  // never changed
}
