#pragma once
// A triangle mesh: an Object3D with its vertex and face records as loaded, a material, the flat
// arrays that OpenGL draws from, optional strip data, and the deformers that scene functions
// apply every frame. The records stay untouched by the deformers: the first deformation of a
// frame starts again from them, later ones in the same frame build on the flat arrays.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "scene/object3d.h"
#include "scene/vector_math.h"

struct Face {
  std::uint32_t vertexIndices[3] = {0, 0, 0};
  std::int32_t textureIndices[3] = {-1, -1, -1};  // -1: no texture vertex for that corner
};

struct Vertex {
  Vector position;  // in the scene file's world coordinates
  Vector normal;    // unit vertex normal
  float u = 0.0f, v = 0.0f;
  float extra[7] = {0, 0, 0, 0, 0, 0, 1.0f};  // carried with the record; nothing reads them
};

struct TextureVertex {
  float u = 0.0f, v = 0.0f;
};

// A fan or strip: [n, v1 ... vn]; texture lists: [0, t1 ... tn].
using IndexList = std::vector<std::uint32_t>;

// The demo time that deformations are stamped with: the demo clock's, unless a test or tool
// sets another source (null goes back to the clock).
using DemoTimeSource = float (*)();
void setDemoTimeSource(DemoTimeSource source);
float currentDemoTime();

struct Mesh : Object3D {
  std::vector<Face> faces;
  std::vector<Vertex> vertices;
  std::vector<TextureVertex> textureVertices;
  std::uint8_t lit = 0;             // may be drawn with OpenGL lighting
  float shininess = 0.0f;           // 0 to 1; OpenGL shininess is this times 128
  float shineStrength = 0.0f;       // specular highlights only above 0.5
  float diffuse[4] = {1, 1, 1, 1};  // the alpha is recomputed at every draw
  float ambient[4] = {0, 0, 0, 1};
  float specular[4] = {1, 1, 1, 1};
  std::uint8_t renderPass = 0;  // 0 to 4; also the blending mode
  std::int32_t texture = -1;    // texture handle; -1 untextured
  float opacity = 1.0f;
  std::uint8_t sphereMap = 0;   // texture coordinates generated as a spherical map
  float alphaReference = 0.0f;  // GL_GREATER reference
  std::uint8_t twoSided = 0;    // face culling off

  // Strip data (attached by the strip cache); the mesh draws from it only when fans, strips
  // and solos all exist, even with no entries.
  std::optional<std::vector<IndexList>> fans;
  std::vector<IndexList> fanTextureIndices;
  std::optional<std::vector<IndexList>> strips;
  std::vector<IndexList> stripTextureIndices;
  std::optional<std::vector<std::uint32_t>> solos;  // three vertex indices per single triangle
  std::uint32_t fanCount = 0, stripCount = 0, soloCount = 0;
  // Per strip: 1 when its triangles turn as the faces they draw, so it is drawn with back faces
  // culled like the triangle list; 0 (or missing) when they turn against them, drawn with front
  // faces culled. Set by the strip cache when it orients the strips.
  std::vector<std::uint8_t> stripCullBack;

  std::uint32_t vertexCount = 0;         // entries of the flat vertex arrays
  float radius = 0.0f;                   // farthest record position from `position`
  std::vector<float> positions;          // 3 per vertex; empty until buildArrays
  std::vector<float> texCoords;          // 2 per vertex; absent for a sphere-mapped mesh
  std::vector<float> normals;            // 3 per vertex
  std::vector<std::uint32_t> triangles;  // 3 per face
  std::uint32_t faceCount = 0;

  // Fluid fields. Grid vertex (i, j) has index j * (gridWidth + 1) + i everywhere; a height h
  // puts its vertex 1000 * h above `position`.
  float pushRadius = 4.0f;  // grid cells
  float damping = 0.05f;    // fraction of the new height removed at every step
  std::vector<float> previousHeights;  // the step before the newest
  std::vector<float> heights;          // the newest
  std::int32_t gridWidth = 0, gridHeight = 0;  // cells in x and in z

  float deformTime;  // demo time of the last deformation; none before the first (NaN)

  Mesh();
  ~Mesh();

  void buildArrays();
  void computeNormals(std::uint8_t negate);
  void twist(const Vector& axis, Vector direction, float amount);
  void wobble(float phaseX, float phaseY, float phaseZ, float base, float frequencyX,
              float frequencyY, float frequencyZ);
  void morph(const Mesh& a, const Mesh& b, float t);
  void waveTexCoords(float speed, float amplitude, float time);
  // Draws with the current model-view matrix; `time` is not used by the mesh.
  void draw(std::uint8_t lighting, float time, float alphaFactor);

  // No strip data: the plain triangle list is drawn.
  void clearStripData();

  // Fluid grid of W x H cells (more than 4 each) over the mesh's extent in x and z; called by a
  // scene constructor before the drawing arrays are built.
  void convertToFluid(std::int32_t width, std::int32_t height);
  // One step of the damped wave rule; the frame time is not used (one call is one step).
  void animateFluid(float frameTime);
  // Sets a cone of height `strength` at fractions (u, v) of the grid, radius `pushRadius`.
  void push(float u, float v, float strength);

 private:
  bool deformedThisFrame() const;
  void setUpState(bool withLighting);
};

// n default meshes for the scene loader.
std::vector<std::unique_ptr<Mesh>> allocMeshes(int n);
