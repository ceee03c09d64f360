// renderScene of a show-sized scene at 1280 x 720 in a real OpenGL context: 20 lit, textured
// meshes of 2 000 faces (a quarter of them turning on a track), 3 GL lights with flares, a sky
// box, and two particle systems of 500 particles each (small meshes, and flares). One iteration
// is one frame: renderScene, then glFinish, with the demo clock stepped by 1/60 s.
//
// Counters: fps (frames per wall-clock second); main_ms, the main thread's CPU time per frame
// (the engine plus the driver's work on that thread; Mesa's rasterizer threads come on top);
// allocations, the blocks operator new handed out in all the timed frames (0: a steady frame
// allocates nothing). bench/engine_time splits main_ms into the engine's own time and the
// driver's with perf.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "base/report.h"
#include "base/window_size.h"
#include "bench/grid_mesh.h"
#include "bench/heap_counter.h"
#include "platform/timer.h"
#include "render/particle_system.h"
#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "shell/window.h"
#include "tests/support/picture_fixtures.h"
#include "texture/texture.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMeshes = 20;
constexpr int kColumns = 25, kRows = 40;  // cells of a mesh: 2 x 25 x 40 = 2 000 faces
constexpr int kParticles = 500;

std::uint32_t benchMilliseconds = 0;
std::uint32_t benchNow() { return benchMilliseconds; }

void save(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A gently curved grid of kColumns x kRows cells, `size` across, about `centre`, facing +z:
// rows run downwards, so the grid's faces turn counter-clockwise towards the viewer.
std::unique_ptr<Mesh> gridMesh(const Vector& centre, float size, int texture) {
  auto mesh = std::make_unique<Mesh>();
  for (int j = 0; j <= kRows; ++j)
    for (int i = 0; i <= kColumns; ++i) {
      const float u = static_cast<float>(i) / kColumns, v = 1.0f - static_cast<float>(j) / kRows;
      Vertex vertex;
      vertex.position = centre + Vector((u - 0.5f) * size, (v - 0.5f) * size,
                                        -size * 0.2f * ((u - 0.5f) * (u - 0.5f) + v * v));
      vertex.u = u;
      vertex.v = v;
      mesh->vertices.push_back(vertex);
    }
  addGridFaces(*mesh, kColumns, kRows);
  mesh->position = centre;
  mesh->computeNormals(1);  // towards the viewer, in front of the counter-clockwise faces
  mesh->buildArrays();
  mesh->lit = 1;
  mesh->texture = texture;
  mesh->shininess = 0.3f;
  mesh->shineStrength = 0.8f;
  return mesh;
}

// A small diamond of 8 faces: the drop of the first particle system.
std::unique_ptr<Mesh> dropMesh() {
  auto mesh = std::make_unique<Mesh>();
  const Vector corners[6] = {Vector(0.4f, 0, 0),  Vector(-0.4f, 0, 0), Vector(0, 0.6f, 0),
                             Vector(0, -0.6f, 0), Vector(0, 0, 0.4f),  Vector(0, 0, -0.4f)};
  for (const Vector& c : corners) {
    Vertex v;
    v.position = c;
    mesh->vertices.push_back(v);
  }
  const std::uint32_t faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                     {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
  for (const auto& corners3 : faces) {
    Face f;
    for (int k = 0; k < 3; ++k) f.vertexIndices[k] = corners3[k];
    mesh->faces.push_back(f);
  }
  mesh->computeNormals(1);  // towards the viewer, in front of the counter-clockwise faces
  mesh->buildArrays();
  mesh->lit = 1;
  mesh->diffuse[2] = 0.8f;
  return mesh;
}

// The program's window and state at 1280 x 720. Another benchmark of the program may have opened
// a smaller window: this one then gets a window and context of its own.
void openBenchWindow() {
  static int argc = 1;
  static char program[] = "";
  static char* argv[] = {program, nullptr};
  setBatchMode(true);
  if (!glutGet(GLUT_INIT_STATE)) {
    openWindow(kWidth, kHeight, 32, false, &argc, argv);
    return;
  }
  glutInitWindowSize(kWidth, kHeight);
  glutCreateWindow("zunbench");
  setWindowSize(kWidth, kHeight);
  glEnable(GL_DEPTH_TEST);  // the state openWindow gives its window
  glEnable(GL_BLEND);
  glEnable(GL_NORMALIZE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_COLOR_MATERIAL);
  detectExtensions();
}

struct BenchScene {
  Scene scene;
  std::unique_ptr<Mesh> drop;
};

// The scene and its textures, in a scratch folder.
BenchScene& benchScene() {
  static BenchScene* made = [] {
    char pattern[] = "/tmp/zunbench-render-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    const TestImage grey(64, 64, Rgb{180, 170, 160});
    for (const char* name : {"rock", "sky", "flare_normal", "flare_vectorball", "light1", "light2",
                             "light3", "light4", "light5", "light6", "light7"})
      save(root / "data" / (std::string(name) + ".bmp"), bmp24(grey));
    std::filesystem::current_path(root);
    pakInit("zun.pak");
    openBenchWindow();
    textureManagerReset();
    loadLightTextures();

    auto* b = new BenchScene;
    Scene& s = b->scene;
    s.setName("SceneBench");
    s.viewers.emplace();
    s.viewers->push_back(std::make_unique<Viewer>());
    Viewer& viewer = *s.viewers->back();
    viewer.position = Vector(0, 10, 120);
    viewer.target = Vector(0, 0, 0);
    viewer.fov = 80;
    s.setSkyBox("data\\sky", "data\\sky", "data\\sky", "data\\sky", "data\\sky", "data\\sky");

    const int rock = getTexture("data\\rock", 1);
    s.meshes.emplace();
    Animation turn;
    turn.type = kTrackRotation;
    turn.allocKeys(2);
    turn.insertKey(0, 0, 1, 0, 0);
    turn.insertKey(10, 0, 1, 0, std::numbers::pi_v<float>);
    turn.length = 10;
    for (int k = 0; k < kMeshes; ++k) {
      const Vector centre(static_cast<float>(k % 5 - 2) * 32, static_cast<float>(k / 5 - 2) * 24,
                          0);
      s.meshes->push_back(gridMesh(centre, 28, rock));
      if (k % 4 == 0) {
        s.meshes->back()->addAnimation(turn);
        s.meshes->back()->setPlayMode(4, 1);
      }
    }
    b->drop = dropMesh();

    s.lights.emplace();
    for (int k = 0; k < 3; ++k) {
      s.lights->emplace_back(new Light);
      Light& light = *s.lights->back();
      light.active = 1;
      light.glow = 1;
      light.position = Vector(static_cast<float>(k - 1) * 60, 40, 60);
      light.color[k] = 0.4f;  // three different glows
      light.range = k == 1 ? 200.0f : -1.0f;
      light.spot = k == 2 ? 1 : 0;
      light.direction = Vector(-0.5f, -1, -1);
      light.flareSize = 6;
    }
    s.computeActiveLights();

    auto systems = allocParticleSystems(2);
    systems[0]->addShape(b->drop.get());
    systems[1]->addShape(s.lights->front().get());
    for (int k = 0; k < 2; ++k) {
      ParticleSystem& p = *systems[k];
      p.maxCount = kParticles;
      p.life = 2;
      p.rate = kParticles / p.life * 2;  // keeps the count at its maximum
      p.basePosition = Vector(k ? 40.0f : -40.0f, -30, 20);
      p.baseVelocity = Vector(0, 60, 0);
      p.gravity = Vector(0, -40, 0);
      p.velocitySpread = 20;
    }
    s.particleSystems = systems;
    return b;
  }();
  return *made;
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One frame: the demo clock steps by 17 ms.
void renderFrame(Scene& scene) {
  benchMilliseconds += 17;
  clockUpdate();
  renderScene(scene, clockTime());
  glFinish();
}

// Once, until the particle counts are at their maximum; kept out of line so that a profile can
// leave these frames out.
[[gnu::noinline]] void warmUpFrames(Scene& scene) {
  static bool done = false;
  if (done) return;
  done = true;
  clockReset();
  clockStart();
  for (int frame = 0; frame < 240; ++frame) renderFrame(scene);
}

void BM_RenderScene(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display for an OpenGL context");
    return;
  }
  Scene& scene = benchScene().scene;
  setTimeSource(benchNow);
  warmUpFrames(scene);
  const double cpuStart = threadSeconds();
  const std::size_t allocationsBefore = heapAllocations();
  for (auto _ : state) renderFrame(scene);
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocations"] = static_cast<double>(heapAllocations() - allocationsBefore);
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["main_ms"] = (threadSeconds() - cpuStart) * 1000.0 / frames;
  state.counters["particles"] = static_cast<double>((*scene.particleSystems)[0]->liveCount +
                                                    (*scene.particleSystems)[1]->liveCount);
  setTimeSource(nullptr);
}
BENCHMARK(BM_RenderScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
