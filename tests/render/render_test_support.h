#pragma once
// Small scenes built in code for the renderer, particle and volumetric light tests: flat squares,
// viewers and lights, and a demo clock the test steps by hand.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "assets/demo_clock.h"
#include "platform/timer.h"
#include "render/vol_light.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"
#include "texture/texture.h"

namespace render_test {

struct Colour {
  float r = 0, g = 0, b = 0;
};

// Two triangles facing +z (counter-clockwise seen from +z): x and y from lo to hi at depth z.
inline std::unique_ptr<Mesh> square(const char* name, float x0, float y0, float x1, float y1,
                                    float z, Colour c) {
  auto mesh = std::make_unique<Mesh>();
  mesh->setName(name);
  const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
  for (const auto& corner : corners) {
    Vertex v;
    v.position = Vector(corner[0], corner[1], z);
    v.normal = Vector(0, 0, 1);
    v.u = corner[2];
    v.v = corner[3];
    mesh->vertices.push_back(v);
  }
  const std::uint32_t faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& corners3 : faces) {
    Face f;
    for (int k = 0; k < 3; ++k) f.vertexIndices[k] = corners3[k];
    mesh->faces.push_back(f);
  }
  mesh->buildArrays();
  mesh->diffuse[0] = c.r;
  mesh->diffuse[1] = c.g;
  mesh->diffuse[2] = c.b;
  return mesh;
}

inline Mesh& addMesh(Scene& scene, std::unique_ptr<Mesh> mesh) {
  if (!scene.meshes) scene.meshes.emplace();
  scene.meshes->push_back(std::move(mesh));
  return *scene.meshes->back();
}

// fov 120 makes the vertical angle 90 degrees: at distance d the view spans -d to d.
inline Viewer& addViewer(Scene& scene, const Vector& position, const Vector& target,
                         float fov = 120.0f) {
  if (!scene.viewers) scene.viewers.emplace();
  scene.viewers->push_back(std::make_unique<Viewer>());
  Viewer& viewer = *scene.viewers->back();
  viewer.position = position;
  viewer.target = target;
  viewer.fov = fov;
  return viewer;
}

inline Light& addLight(Scene& scene, Light* light) {
  if (!scene.lights) scene.lights.emplace();
  scene.lights->emplace_back(light);
  return *scene.lights->back();
}

// Three scenes seen from (0, 0, 10) that end on different state: "flares" draws a normal and a
// ball flare last (additive blending, then the alpha test on), "plain" has no lights and draws a
// one-sided, sphere-mapped mesh without depth writes last (culling and texture coordinate
// generation on), "beams" has a volumetric light (its depth pass masks colour writes). Writes the
// texture files it needs into the working folder.
struct StatefulScenes {
  Scene flares, plain, beams;

  StatefulScenes() {
    for (const char* name : {"flare_normal", "flare_vectorball", "shiny"})
      writeFile(std::string("data/") + name + ".bmp", bmp24(TestImage(8, 8, Rgb{255, 255, 255})));
    flares.setName("flares");
    addViewer(flares, Vector(0, 0, 10), Vector(0, 0, 0));
    addMesh(flares, square("additive", -5, -5, 5, 5, 0, {1, 1, 1})).renderPass = 1;
    addLight(flares, new Light).active = 1;
    addLight(flares, new Light).flareType = kFlareBall;
    flares.computeActiveLights();

    plain.setName("plain");
    addViewer(plain, Vector(0, 0, 10), Vector(0, 0, 0));
    Mesh& shiny = addMesh(plain, square("shiny", -5, -5, 5, 5, 0, {1, 1, 1}));
    shiny.renderPass = 3;
    shiny.sphereMap = 1;
    shiny.texture = getTexture("data\\shiny", 1);

    beams.setName("beams");
    addViewer(beams, Vector(0, 0, 10), Vector(0, 0, 0));
    addMesh(beams, square("wall", -5, -5, 5, 5, 0, {1, 1, 1}));
    auto* beam = new VolLight(4);
    beam->direction = Vector(0, 0, -1);
    beam->range = 100;
    addLight(beams, beam);
  }

  std::array<Scene*, 3> all() { return {&flares, &plain, &beams}; }
};

// The demo clock in timer mode, driven by a millisecond counter the test sets.
struct TestClock {
  static inline std::uint32_t milliseconds = 0;
  static std::uint32_t now() { return milliseconds; }
  TestClock() {
    milliseconds = 0;
    setTimeSource(now);
    clockReset();
    clockStart();
  }
  ~TestClock() {
    setTimeSource(nullptr);
    clockReset();
  }
  // One frame at demo time ms / 1000.
  void frameAt(std::uint32_t ms) {
    milliseconds = ms;
    clockUpdate();
  }
};

inline std::string show(const Pixel& p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

inline void expectPixel(int x, int y, int r, int g, int b, int tolerance = 3) {
  const Pixel p = readPixel(x, y);
  EXPECT_TRUE(std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
              std::abs(p.b - b) <= tolerance)
      << "pixel " << x << "," << y << " is " << show(p) << ", expected " << r << "," << g << ","
      << b;
}

inline bool booleanState(GLenum name) {
  GLboolean value = GL_FALSE;
  glGetBooleanv(name, &value);
  return value == GL_TRUE;
}

}  // namespace render_test
