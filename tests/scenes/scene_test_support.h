#pragma once
// What the 3D scenes' tests share: a fixture that writes a scene's file and builds the scene
// as the start-up does, in the program's window on a test clock; calling the scene's registered
// functions; its objects by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/random.h"
#include "base/report.h"
#include "render/particle_system.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "tests/render/render_test_support.h"
#include "tests/scenes/scene_params.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/scene_files.h"

namespace scene_test {

class SceneTest : public SceneFileTest {
 protected:
  static constexpr int kSide = 64;  // the window, in pixels

  void SetUp() override {
    SceneFileTest::SetUp();
    openTestWindow(kSide, kSide);
    setUp2D(kSide, kSide);
    demoRandReset();
    setShowStats(true);  // the constructors' statistics lines go to Demo.log
  }
  void TearDown() override {
    particleSystemReset();
    SceneFileTest::TearDown();
  }

  // Writes data\<baseName>.ase (dropping the twin an earlier file left), then constructs the
  // scene and prepares its meshes' drawing arrays.
  template <class DerivedScene>
  std::unique_ptr<DerivedScene> build(const char* baseName, const AseScene& file) {
    writeAse(baseName, aseText(file));
    std::filesystem::remove(std::string("data/") + baseName + ".kv3");
    auto scene = std::make_unique<DerivedScene>();
    scene->prepareStrips(0);
    return scene;
  }

  render_test::TestClock clock;
};

// Calls the scene's registered function with these values, as a part would.
inline void call(Scene& scene, const char* function, float t, SceneParams&& values) {
  SceneFunction f = scene.findFunction(function);
  ASSERT_NE(f, nullptr) << function;
  f(&scene, t, values.data());
}

inline Mesh& mesh(const Scene& s, const char* name) {
  return *static_cast<Mesh*>(s.findObject(name));
}
inline Light& light(const Scene& s, const char* name) {
  return *static_cast<Light*>(s.findObject(name));
}
inline ParticleSystem& system(const Scene& s, int i) {
  return *(*s.particleSystems)[static_cast<std::size_t>(i)];
}

// A textured square (content/shapes.h) with a material.
inline AseMesh quad(const std::string& name, AseVec3 a, AseVec3 b, AseVec3 c, AseVec3 d,
                    int material) {
  AseMesh m = aseQuad(name, a, b, c, d);
  m.position = a;
  m.material = material;
  return m;
}

}  // namespace scene_test
