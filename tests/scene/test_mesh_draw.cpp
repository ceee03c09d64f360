/*
 * Draws one red triangle through Mesh::draw in a live GL context, then checks the outcome by
 * querying GL state and by reading the pixel at the centre. GL state outlives each draw, and the
 * tests build on that: some set the opposite of what they expect first, one relies on what the
 * previous mesh left, and those that read pixels depend on the order of draws or clear in between.
 * The cases cover blending, texturing, specular and lighting, and which faces are culled for plain
 * lists, strips, fans and solo triangles.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "base/gl_capabilities.h"
#include "scene/mesh.h"
#include "tests/support/gl_fixture.h"

namespace {

using MeshDrawTest = GlTest;

// One triangle over the window's centre, counter-clockwise (front-facing) in window space.
void makeTriangle(Mesh& mesh, bool clockwise = false) {
  const Vector corners[3] = {Vector(-0.8f, -0.8f, 0), Vector(0.8f, -0.8f, 0), Vector(0, 0.8f, 0)};
  for (const Vector& c : corners) {
    Vertex v;
    v.position = c;
    mesh.vertices.push_back(v);
  }
  Face f;
  // Swapping the last two corners reverses the winding. Corner 0 is left at its default, which has
  // to be 0 for the face to use three different vertices.
  f.vertexIndices[1] = clockwise ? 2 : 1;
  f.vertexIndices[2] = clockwise ? 1 : 2;
  mesh.faces.push_back(f);
  mesh.buildArrays();
  // Pure red, which is why the pixel check looks at the red channel.
  mesh.diffuse[0] = 1;
  mesh.diffuse[1] = mesh.diffuse[2] = 0;
}

bool centreIsLit() { return readPixel(32, 32).r > 200; }

GLuint whiteTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // White leaves the triangle's own colour unchanged when the texture is multiplied in. A single
  // texel is also a full mipmap chain, so the texture is complete under GL's default minifying
  // filter.
  const unsigned char white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // Unbinding means that a binding found after a draw was made by that draw.
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

}  // namespace

TEST_F(MeshDrawTest, RenderPassSelectsBlendFunctionAndDepthWrites) {
  // Expected state for each render pass. Only pass 0 writes depth, and passes 0 and 3 differ in
  // nothing else.
  const struct {
    std::uint8_t pass;
    GLint src, dst;
    GLboolean depthWrites;
  } table[] = {
      {0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_TRUE},
      {1, GL_SRC_ALPHA, GL_ONE, GL_FALSE},
      {2, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, GL_FALSE},
      {3, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FALSE},
  };
  Mesh mesh;
  makeTriangle(mesh);
  mesh.alphaReference = 0.25f;
  for (const auto& row : table) {
    // Blend function, depth mask and blend switch start out different from the row's expected
    // values, so a draw that left them alone would fail the checks.
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(row.depthWrites ? GL_FALSE : GL_TRUE);
    glDisable(GL_BLEND);
    mesh.renderPass = row.pass;
    mesh.draw(0, 0, 1);
    // The cast makes a failure print the pass as a number, since a std::uint8_t would be printed
    // as a character.
    EXPECT_EQ(integerState(GL_BLEND_SRC), row.src) << int(row.pass);
    EXPECT_EQ(integerState(GL_BLEND_DST), row.dst) << int(row.pass);
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, row.depthWrites) << int(row.pass);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integerState(GL_ALPHA_TEST_FUNC), GL_GREATER);
    GLfloat reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.25f);
  }
}

TEST_F(MeshDrawTest, RenderPassFourKeepsWhatWasBefore) {
  Mesh before, mesh;
  makeTriangle(before);
  makeTriangle(mesh);
  // Pass 2 leaves a blend function and a closed depth mask behind. Pass 4 sets neither, so the
  // order of the two draws decides the result.
  before.renderPass = 2;
  before.draw(0, 0, 1);
  mesh.renderPass = 4;
  mesh.draw(0, 0, 1);
  EXPECT_EQ(integerState(GL_BLEND_SRC), GL_ZERO);
  EXPECT_EQ(integerState(GL_BLEND_DST), GL_ONE_MINUS_SRC_COLOR);
  GLboolean writes = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_EQ(writes, GL_FALSE);
}

TEST_F(MeshDrawTest, TexturingAndSphereMapping) {
  const GLuint texture = whiteTexture();
  Mesh plain;
  makeTriangle(plain);
  plain.draw(0, 0, 1);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));

  Mesh textured;
  makeTriangle(textured);
  textured.texture = static_cast<std::int32_t>(texture);
  textured.draw(0, 0, 1);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(integerState(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

  Mesh chrome;
  // Has to come before makeTriangle, which builds the arrays: a sphere-mapped mesh gets no texture
  // coordinates there and relies on GL to generate them.
  chrome.sphereMap = 1;
  makeTriangle(chrome);
  chrome.texture = static_cast<std::int32_t>(texture);
  chrome.draw(0, 0, 1);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
  GLint mode = 0;
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_SPHERE_MAP);
  glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_SPHERE_MAP);
  EXPECT_TRUE(centreIsLit());
}

TEST_F(MeshDrawTest, SpecularOnlyAboveTheLimits) {
  // The first row meets all three conditions, with specular adding up to 1.5. Each other row
  // breaks just one: strength 0.5 is not enough, shininess is 0, or the specular sum is 3 * 0.3 =
  // 0.9.
  const struct {
    float shininess, strength, grey;
    bool on;
  } cases[] = {
      {0.3f, 0.6f, 0.5f, true},
      {0.3f, 0.5f, 0.5f, false},
      {0.0f, 0.9f, 0.5f, false},
      {0.3f, 0.6f, 0.3f, false},  // 0.9 in all: below 1
  };
  for (const auto& c : cases) {
    Mesh mesh;
    makeTriangle(mesh);
    mesh.shininess = c.shininess;
    mesh.shineStrength = c.strength;
    mesh.specular[0] = mesh.specular[1] = mesh.specular[2] = c.grey;
    mesh.draw(1, 0, 1);
    GLfloat specular[4] = {};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    // The material stays in GL between rows, so after the first row a draw without specular must
    // write zeros itself to pass.
    EXPECT_FLOAT_EQ(specular[0], c.on ? c.grey : 0.0f) << c.strength;
    EXPECT_FLOAT_EQ(specular[3], c.on ? 1.0f : 0.0f);
    if (c.on) {
      GLfloat shininess = 0;
      glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
      // Shininess is scaled to GL's range of 0 to 128: 0.3 becomes 38.4.
      EXPECT_NEAR(shininess, 0.3f * 128, 1e-4f);
    }
    // The colour control can be queried only where GL supports it; elsewhere the query would raise
    // a GL error.
    if (hasSeparateSpecular()) {
      EXPECT_EQ(integerState(GL_LIGHT_MODEL_COLOR_CONTROL),
                c.on ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    }
  }
}

TEST_F(MeshDrawTest, LightingMaterialAndAlphaFromOpacityTimesFade) {
  Mesh mesh;
  makeTriangle(mesh);
  mesh.opacity = 0.5f;
  mesh.ambient[1] = 0.25f;
  mesh.draw(1, 0, 0.5f);  // not lit: the lighting flag alone does not light it
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  GLfloat color[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, color);
  // Opacity 0.5 times fade 0.5.
  EXPECT_FLOAT_EQ(color[3], 0.25f);
  // Drawing stores the alpha in the mesh's own diffuse colour. The next draws start from opacity
  // again, so 0.8 * 1 gives 0.8 below and does not build on this 0.25.
  EXPECT_FLOAT_EQ(mesh.diffuse[3], 0.25f);
  GLfloat ambient[4] = {};
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  EXPECT_FLOAT_EQ(ambient[1], 0.25f);
  mesh.lit = 1;
  mesh.opacity = 0.8f;
  mesh.draw(1, 0, 1);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  GLfloat diffuse[4] = {};
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
  EXPECT_FLOAT_EQ(diffuse[3], 0.8f);
  // The mesh is still lit, but the flag is 0: lighting needs both.
  mesh.draw(0, 0, 1);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  mesh.twoSided = 1;
  mesh.draw(0, 0, 1);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(MeshDrawTest, PlainTrianglesCullBackFaces) {
  Mesh front, back;
  makeTriangle(front);
  makeTriangle(back, true);
  // The back-facing triangle goes first, because nothing is cleared in between and the
  // front-facing one would light the pixel.
  back.draw(0, 0, 1);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(integerState(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_FALSE(centreIsLit());
  front.draw(0, 0, 1);
  EXPECT_TRUE(centreIsLit());
}

TEST_F(MeshDrawTest, StripsCullFrontFacesThenFansAndSolosCullBack) {
  struct Case {
    const char* what;
    // Each list starts with its index count: {3, 0, 1, 2} is three indices, 0, 1 and 2.
    std::vector<IndexList> strips, fans;
    std::vector<std::uint32_t> solos;
    bool lit;
    // One entry per strip: 1 culls back faces and 0 culls front faces. Left empty, as in the first
    // rows, all strips cull front faces.
    std::vector<std::uint8_t> cullBack = {};
  };
  const Case cases[] = {
      {"front-facing strip", {{3, 0, 1, 2}}, {}, {}, false},
      {"back-facing strip", {{3, 0, 2, 1}}, {}, {}, true},
      {"front-facing strip that turns as its faces", {{3, 0, 1, 2}}, {}, {}, true, {1}},
      {"back-facing strip that turns as its faces", {{3, 0, 2, 1}}, {}, {}, false, {1}},
      {"each strip culled its own way", {{3, 0, 1, 2}, {3, 0, 2, 1}}, {}, {}, false, {0, 1}},
      {"each strip kept its own way", {{3, 0, 1, 2}, {3, 0, 2, 1}}, {}, {}, true, {1, 0}},
      {"front-facing fan", {}, {{3, 0, 1, 2}}, {}, true},
      {"back-facing fan", {}, {{3, 0, 2, 1}}, {}, false},
      {"solo", {}, {}, {0, 1, 2}, true},
      {"empty strip data draws nothing", {}, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows draw at the same depth in the same window, so a lit row would otherwise carry over
    // into the next.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Mesh mesh;
    makeTriangle(mesh);
    // Assigning even an empty list makes the strip data present. The triangle list from
    // makeTriangle is then not used, which is why the last row stays dark.
    mesh.strips = c.strips;
    mesh.stripCount = static_cast<std::uint32_t>(c.strips.size());
    mesh.stripCullBack = c.cullBack;
    mesh.fans = c.fans;
    mesh.fanCount = static_cast<std::uint32_t>(c.fans.size());
    mesh.solos = c.solos;
    mesh.soloCount = static_cast<std::uint32_t>(c.solos.size() / 3);
    mesh.draw(0, 0, 1);
    EXPECT_EQ(centreIsLit(), c.lit);
    // Whatever a strip needed, culling must be back to back faces when the draw ends.
    EXPECT_EQ(integerState(GL_CULL_FACE_MODE), GL_BACK);
  }
}
