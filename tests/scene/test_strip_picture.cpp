// The strip path draws the same picture as the plain triangle list: each mesh is prepared with
// the strip cache and drawn both ways in a real context, and the pixels are compared.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "assets/pak.h"
#include "scene/scene.h"
#include "tests/scene/strip_test_support.h"
#include "tests/support/gl_fixture.h"

namespace {

constexpr int kSize = 128;

using Picture = std::vector<std::uint8_t>;

class StripPictureTest : public GlTest {
 protected:
  StripPictureTest() : GlTest(kSize, kSize) {}
  void SetUp() override {
    GlTest::SetUp();
    std::filesystem::create_directory("data");
    pakInit("zun.pak");
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45, 1, 0.5, 50);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_LIGHT0);
    const GLfloat light[4] = {0.4f, 0.7f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
  }
  void TearDown() override {
    pakExit();
    GlTest::TearDown();
  }
};

// The mesh seen from a little above and turned, so both sides of its silhouette show.
Picture render(Mesh& mesh, float distance) {
  clearScreen(0, 0, 1, 1);  // a colour no mesh here shows
  glLoadIdentity();
  glTranslatef(0, 0, -distance);
  glRotatef(25, 1, 0, 0);
  glRotatef(-35, 0, 1, 0);
  mesh.draw(1, 0, 1);
  glFinish();
  return readScreen(kSize, kSize);
}

// How two pictures differ: in which pixels only one shows the mesh, and by how much the colours
// of pixels that both show it differ.
struct Difference {
  int coverage = 0;  // pixels that show the background in one picture only
  int pixels = 0;    // pixels of the mesh in both whose colour differs
  int largest = 0;   // largest difference of one channel there
};

bool isBackground(const Picture& p, std::size_t i, const Picture& background) {
  return p[i] == background[0] && p[i + 1] == background[1] && p[i + 2] == background[2];
}

Difference compare(const Picture& a, const Picture& b) {
  const Picture background = {0, 0, 255};  // the clear colour
  Difference d;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    if (isBackground(a, i, background) != isBackground(b, i, background)) {
      ++d.coverage;
      continue;
    }
    int worst = 0;
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
    if (worst > 0) ++d.pixels;
    d.largest = std::max(d.largest, worst);
  }
  return d;
}

// The pixels not showing the clear colour.
int coverage(const Picture& p) {
  int covered = 0;
  for (std::size_t i = 0; i < p.size(); i += 4) covered += !isBackground(p, i, {0, 0, 255});
  return covered;
}

// A torus around the y axis (radii 1 and 0.4), counter-clockwise seen from outside.
void makeTorus(Mesh& mesh, int rings, int sides) {
  const float pi = 3.14159265f;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      const float u = 2 * pi * static_cast<float>(r) / static_cast<float>(rings);
      const float v = 2 * pi * static_cast<float>(s) / static_cast<float>(sides);
      Vertex vertex;
      const Vector centre(std::cos(u), 0, std::sin(u));
      vertex.normal = Vector(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
      vertex.position = centre + vertex.normal * 0.4f;
      mesh.vertices.push_back(vertex);
    }
  auto at = [&](int r, int s) {
    return static_cast<std::uint32_t>((r % rings) * sides + (s % sides));
  };
  FaceList faces;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      faces.push_back({at(r, s), at(r, s + 1), at(r + 1, s)});
      faces.push_back({at(r + 1, s), at(r, s + 1), at(r + 1, s + 1)});
    }
  setFaces(mesh, faces);
}

// Rolling ground: the grid of makeGrid centred, bent in z and laid into the x-z plane.
void makeHills(Mesh& mesh) {
  makeGrid(mesh, 16, 12, 2);
  for (Vertex& v : mesh.vertices) {
    const float x = v.position.x / 4 - 2, y = v.position.y / 4 - 1.5f;
    v.position = Vector(x, 0.3f * std::sin(2 * x) * std::cos(3 * y), -y);
    v.normal = Vector(0, 1, 0);
  }
  shuffleFaces(mesh, 3);
}

GLuint checkerTexture() {
  unsigned char texels[8 * 8 * 4];
  for (int i = 0; i < 64; ++i) {
    const bool dark = ((i % 8) + (i / 8)) % 2;
    texels[4 * i] = dark ? 40 : 230;
    texels[4 * i + 1] = dark ? 90 : 200;
    texels[4 * i + 2] = dark ? 30 : 120;
    texels[4 * i + 3] = 255;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Filtered, so a texture coordinate that rounds differently moves a colour by a step at most.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  return name;
}

}  // namespace

TEST_F(StripPictureTest, StripsDrawTheSamePictureAsTheTriangleList) {
  const GLint checker = static_cast<GLint>(checkerTexture());
  Scene scene;
  scene.setName("ScenePicture");
  scene.meshes.emplace();
  auto add = [&](const char* name) -> Mesh& {
    scene.meshes->push_back(std::make_unique<Mesh>());
    scene.meshes->back()->setName(name);
    return *scene.meshes->back();
  };
  Mesh& ball = add("Ball");
  makeSphere(ball, 10, 16, 1.2f);
  shuffleFaces(ball, 2);
  ball.lit = 1;
  ball.diffuse[0] = 0.9f, ball.diffuse[1] = 0.5f, ball.diffuse[2] = 0.2f;
  Mesh& ring = add("Ring");
  makeTorus(ring, 16, 12);
  ring.lit = 1;
  shuffleFaces(ring, 5);
  Mesh& hills = add("Hills");
  makeHills(hills);
  hills.texture = checker;
  Mesh& water = add("Water");
  for (float x : {-10.0f, 10.0f}) {
    Vertex v;
    v.position = Vector(x, 0, x);
    water.vertices.push_back(v);
  }
  water.texture = checker;
  water.convertToFluid(30, 30);
  scene.prepareStrips(1);
  water.push(0.4f, 0.6f, 0.002f);
  for (int step = 0; step < 6; ++step) water.animateFluid(0.02f);

  const struct {
    Mesh* mesh;
    float distance;
  } cases[] = {{&ball, 4}, {&ring, 4}, {&hills, 6}, {&water, 40}};
  for (const auto& c : cases) {
    Mesh& mesh = *c.mesh;
    SCOPED_TRACE(mesh.name);
    ASSERT_TRUE(mesh.fans && mesh.strips && mesh.solos);
    const Picture strips = render(mesh, c.distance);
    const auto fans = mesh.fans;
    const auto stripLists = mesh.strips;
    const auto solos = mesh.solos;
    const auto cullBack = mesh.stripCullBack;
    const std::uint32_t counts[3] = {mesh.fanCount, mesh.stripCount, mesh.soloCount};
    mesh.clearStripData();
    const Picture plain = render(mesh, c.distance);
    EXPECT_GT(coverage(plain), kSize * kSize / 10);  // the mesh fills a good part of the view
    // The same pixels show the mesh. A strip or fan hands a triangle's corners to OpenGL in
    // another order than its face (rotated, same winding), so an interpolated colour may round
    // to the next step in one channel; nothing else may differ.
    const Difference d = compare(plain, strips);
    EXPECT_EQ(d.coverage, 0);
    EXPECT_LE(d.largest, 1) << d.pixels << " pixels differ";

    // Both kinds of strip are there, and with every strip culled as one (front faces) the
    // picture would differ.
    mesh.fans = fans, mesh.strips = stripLists, mesh.solos = solos;
    mesh.fanCount = counts[0], mesh.stripCount = counts[1], mesh.soloCount = counts[2];
    if (mesh.twoSided) continue;
    EXPECT_GT(std::count(cullBack.begin(), cullBack.end(), 1), 0);
    EXPECT_GT(std::count(cullBack.begin(), cullBack.end(), 0), 0);
    mesh.stripCullBack.clear();
    EXPECT_GT(compare(plain, render(mesh, c.distance)).coverage, 0);
  }
}
