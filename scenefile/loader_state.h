#pragma once
// The scene file loader's process-wide state, shared by the loader, the reading machinery and
// the token handlers (scenefile/ only). It lives in scene_loader.cpp; sceneFileReset() gives
// the state of program start.

#include <cstdint>
#include <string>
#include <vector>

#include "scene/animation.h"
#include "scene/mesh.h"
#include "scenefile/command_stream.h"
#include "scenefile/text_lines.h"

struct Scene;
struct AseToken;

enum class SceneMode : std::uint8_t { text, binary };

// What the current lines belong to.
namespace kind {
constexpr std::uint8_t none = 100, sceneChunk = 0, light = 1, lightTarget = 2, mesh = 3,
                       materialList = 4, camera = 5, cameraTarget = 6;
}

constexpr int kMaxMaterials = 100;
constexpr int kMaxSceneMeshes = 1000;
constexpr int kLoaderNameSize = 64;

// A material of the loader's table, copied into meshes by *MATERIAL_REF.
struct SceneMaterial {
  float diffuse[3] = {0, 0, 0};
  float ambient[3] = {0, 0, 0};
  float specular[3] = {0, 0, 0};
  float opacity = 0.0f;
  float shininess = 0.0f;  // 0 to 128
  float shineStrength = 0.0f;
  std::int32_t texture = -1;
  std::uint8_t sphereMap = 0;
  std::uint8_t twoSided = 0;
};

// Per mesh index: the vertex count of the final mesh (the texture vertex count when the mesh
// has texture vertices), the face count and the texture vertex count.
struct MeshCounts {
  std::int32_t finalVertices = 0;
  std::int32_t faces = 0;
  std::int32_t textureVertices = 0;
  std::int32_t vertices = 0;  // of the vertex list
  std::int32_t givenTextureVertices = 0;  // *MESH_NUMTVERTEX as given, 0 without
  // Each count must be followed by its list, which the count then sizes: set by the list,
  // cleared by the count.
  bool vertexList = false, faceList = false, textureVertexList = false;
};

// The current mesh's vertex list by its text index (pass 2): each position and the normal its
// faces give it, and each face's corners as indices into the list. The texture face list moves
// them into the mesh's final vertices.
struct TempVertex {
  Vector position;
  Vector normal;
};
struct TempFace {
  std::uint32_t vertexIndices[3] = {0, 0, 0};
};

// What the entries of the text or twin list being read go into, looked up once per list.
struct ListTarget {
  bool parse = false;  // values are needed: always in pass 2, in pass 1 while converting
  bool store = false;  // pass 2
  bool write = false;  // converting
  MeshCounts counts;
  std::int32_t next = 0;  // the place in its list of the next text entry
  Mesh* mesh = nullptr;
  std::vector<TempVertex>* tempVertices = nullptr;
  std::vector<TempFace>* tempFaces = nullptr;
};

struct SceneFileState {
  // One load.
  SceneMode mode = SceneMode::text;
  int pass = 1;
  Scene* scene = nullptr;
  std::string fileName;
  WholeFile text;  // the whole .ase, decoded
  TextLines lines;
  std::vector<std::uint8_t> stream;  // the whole command stream (binary mode)
  CommandReader reader;
  bool converting = false;
  CommandWriter writer;
  const AseToken* codeEntries[256] = {};

  std::uint8_t kind = kind::none;
  bool inAnimation = false;
  bool inTrack = false;  // keys are taken only inside a track block
  int depth = 0;
  std::int32_t meshIndex = -1, lightIndex = -1, materialIndex = -1, cameraIndex = -1;
  std::vector<MeshCounts> counts;
  std::vector<TempVertex> tempVertices;
  std::vector<TempFace> tempFaces;
  ListTarget list;
  std::int32_t lastKeyFrame = 0;

  // Kept from load to load.
  SceneMaterial materials[kMaxMaterials];
  char objectName[kLoaderNameSize] = {};
  char targetName[kLoaderNameSize] = {};
  Animation track;  // the scratch track
  std::int32_t framesPerSecond = 0;
  std::int32_t ticksPerFrame = 0;
};

SceneFileState& sceneFile();
