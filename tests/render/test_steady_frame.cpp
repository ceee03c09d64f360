// A steady frame of a scene that uses every part of the renderer allocates nothing: the global
// operator new of this test program counts every allocation made through it.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/report.h"
#include "base/stats_text.h"
#include "render/particle_system.h"
#include "render/scene_renderer.h"
#include "render/vol_light.h"
#include "tests/render/render_test_support.h"
#include "tests/scene/track_test_support.h"
#include "tests/support/picture_fixtures.h"
#include "texture/texture.h"

namespace {
// Runs from program start and is never reset, so only the difference between two readings says
// anything about a stretch of code. It is atomic so that allocations on other threads are counted
// correctly too.
std::atomic<long> allocationCount{0};
}  // namespace

// The replacements pair malloc with free themselves, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++allocationCount;
  // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
  // asks for one.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation is counted exactly once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace render_test;

namespace {

class SteadyFrameTest : public GlTest {
 protected:
  // The texture, light and stats state is global and would otherwise carry over from an earlier
  // test in the same program.
  void SetUp() override {
    GlTest::SetUp();
    textureManagerReset();
    lightReset();
    statsTextReset();
  }
};

void writeBmp(const std::string& name) {
  writeFile("data/" + name + ".bmp", bmp24(TestImage(8, 8, Rgb{200, 150, 100})));
}

}  // namespace

TEST_F(SteadyFrameTest, ASteadyFrameMakesNoHeapAllocation) {
  // The pictures must be on disk before the texture loading below asks for them.
  for (const char* name : {"flare_normal", "flare_vectorball", "sky", "rock", "vollight", "light1",
                           "light2", "light3", "light4", "light5", "light6", "light7"})
    writeBmp(name);
  loadLightTextures();
  setShowStats(true);  // the camera read-out is formatted too
  // Discards the text without storing it, so the sink itself adds nothing to the count.
  setStatsTextSink([](int, int, const char*) {});

  Scene scene;
  Viewer& viewer = addViewer(scene, Vector(0, 0, 30), Vector(0, 0, 0));
  viewer.setPositionTrack(twoKeyTrack(kTrackPosition, Vector(0, 0, 30), Vector(5, 5, 30)));
  scene.setSkyBox("data\\sky", "data\\sky", "", "data\\sky", "data\\sky", "data\\sky");
  Mesh& rock = addMesh(scene, square("rock", -5, -5, 5, 5, 0, {1, 1, 1}));
  rock.texture = getTexture("data\\rock", 1);
  rock.lit = 1;
  Animation spin;  // three keys: the spline path
  spin.type = kTrackPosition;
  spin.allocKeys(3);
  spin.insertKey(0, 0, 0, 0);
  spin.insertKey(5, 3, 1, 0);
  spin.insertKey(10, 0, 2, 0);
  spin.length = 10;
  rock.addAnimation(spin);
  rock.setPlayMode(1, 1);
  addMesh(scene, square("glass", -8, -2, 8, 2, 1, {0.5f, 0.5f, 1})).renderPass = 3;
  Mesh& carrier = addMesh(scene, square("carrier", 0, 0, 1, 1, 0, {1, 1, 1}));
  // A hidden mesh is not drawn, but its track still has to be evaluated each frame because a
  // particle system is attached to it.
  carrier.flags = kFlagHidden;
  carrier.addAnimation(movingTrack());

  auto pond = std::make_unique<Mesh>();
  pond->convertToFluid(20, 20);
  pond->buildArrays();
  pond->push(0.5f, 0.5f, 0.01f);
  addMesh(scene, std::move(pond)).renderPass = 1;

  Light& lamp = addLight(scene, new Light);
  lamp.active = 1;
  lamp.glow = 1;
  lamp.position = Vector(0, 5, 10);
  Light& ball = addLight(scene, new Light);
  ball.flareType = kFlareBall;
  ball.active = 1;
  ball.spot = 1;
  ball.direction = Vector(0, -1, 0);
  auto* beam = new VolLight(32, "beam");
  beam->direction = Vector(0, 0, -1);
  beam->range = 60;
  beam->setBeamTexture("data\\vollight");
  addLight(scene, beam);
  // Comes after the active flags are set, since it works from them.
  scene.computeActiveLights();

  auto systems = allocParticleSystems(2);
  systems[0]->addShape(&rock);
  systems[0]->parent = &carrier;
  systems[1]->addShape(&lamp);
  for (ParticleSystem* system : systems) {
    // 200 particles a second living about 0.5 s would give some 100 alive, so the limit of 50 is
    // what holds.
    system->maxCount = 50;
    system->rate = 200;
    system->life = 0.5f;
  }
  scene.particleSystems = systems;

  TestClock clock;
  std::uint32_t ms = 0;
  auto frame = [&] {
    clock.frameAt(ms += 20);
    renderScene(scene, static_cast<float>(ms) / 1000.0f);
    // Waits for GL to complete, so that work caused by a frame falls inside that frame's count.
    glFinish();
  };
  // Until every system has as many records as it can ever have live particles.
  for (int warmUp = 0; warmUp < 200; ++warmUp) frame();
  // Record storage that could still grow would make the measurement below meaningless, so the test
  // stops here.
  for (ParticleSystem* system : systems) ASSERT_EQ(system->particles.size(), 50u);

  const long before = allocationCount;
  // 50 frames of 20 ms make 1 s, about two particle lifetimes, so records are reused during the
  // count.
  for (int steady = 0; steady < 50; ++steady) frame();
  EXPECT_EQ(allocationCount - before, 0);
  EXPECT_GT(systems[0]->liveCount, 0);  // still emitting and dying
  // The systems point at meshes and a light of the local scene, so they are reset while it still
  // exists.
  particleSystemReset();
}
