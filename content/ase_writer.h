#pragma once
// Writes scenes as ASE text, the ASCII scene export of the modelling package that the player's
// scene loader reads (.ase). Describe a scene as plain records, then call aseText or
// writeAseFile. The text has the layout of a real export: the header and comment lines, the
// scene chunk, the material list, then every helper and geometry object, light and camera with
// its node transform, mesh and tracks, including lines the player ignores.
//
// Everything is given in the file's own conventions: z is up (the player turns (x, y, z)
// into (x, z, -y)), angles in radians, key times in frames (written as frames times
// ticksPerFrame). Vertices are world positions, as exporters write them.
//
//   AseScene scene;
//   scene.comment = "zungen: boxes";
//   AseMesh& box = scene.meshes.emplace_back(aseBox("Box01", 10, 10, 10));
//   box.material = 0;
//   AseMaterial& stone = scene.materials.emplace_back();
//   stone.bitmap = "C:\\maps\\stone.jpg";
//   writeAseFile(scene, "out/data/boxes.ase");

#include <string>
#include <vector>

struct AseVec3 {
  float x = 0, y = 0, z = 0;
};

struct AseTriangle {
  int a = 0, b = 0, c = 0;
};

// One key; `angle` is used by rotation keys only (value = the axis).
struct AseKey {
  int frame = 0;
  AseVec3 value;
  float angle = 0;
};

enum class AseTrackType { position, rotation, scale };

// sampled: *CONTROL_POS_TRACK and its siblings (straight lines between keys); otherwise the
// smooth *CONTROL_POS_BEZIER, *CONTROL_ROT_TCB or *CONTROL_SCALE_BEZIER.
struct AseTrack {
  AseTrackType type = AseTrackType::position;
  bool sampled = false;
  std::vector<AseKey> keys;
};

struct AseMaterial {
  std::string name = "Material";
  AseVec3 ambient{0.2f, 0.2f, 0.2f};
  AseVec3 diffuse{0.8f, 0.8f, 0.8f};
  AseVec3 specular{0.9f, 0.9f, 0.9f};
  float shine = 0.25f;  // 0 to 1
  float shineStrength = 0.05f;
  float transparency = 0.0f;
  bool twoSided = false;
  std::string bitmap;   // empty: no diffuse map; else a path such as "C:\maps\stone.jpg"
  bool spherical = false;  // *MAP_TYPE Spherical, else Screen
};

// A geometry object, or a helper (no geometry; a parent or a named position).
struct AseMesh {
  std::string name = "Object";
  std::string parent;  // empty: none; must be an object written before this one
  bool helper = false;
  std::string helperClass = "Dummy";  // helpers only; "Skeleton..." marks a bone
  AseVec3 position;                   // the pivot
  AseVec3 rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // the node's rotation rows
  AseVec3 scale{1, 1, 1};
  std::vector<AseVec3> vertices;
  std::vector<AseTriangle> faces;
  std::vector<AseVec3> textureVertices;  // u, v, w
  std::vector<AseTriangle> textureFaces;  // one per face when there are texture vertices
  bool normals = false;  // also write the *MESH_NORMALS block (the player skips it)
  int material = -1;     // index into AseScene::materials, -1: none
  std::vector<AseTrack> tracks;
};

struct AseLight {
  std::string name = "Light";
  std::string parent;
  bool spot = false;  // a target spot light (with a target node), else omni
  bool on = true;
  AseVec3 position;
  AseVec3 target;  // spot lights
  AseVec3 color{1, 1, 1};
  float intensity = 1.0f;
  float falloff = 45.0f;  // cone, degrees
  std::vector<AseTrack> tracks;        // the light's own
  std::vector<AseTrack> targetTracks;  // position tracks of the target (spot lights)
};

struct AseCamera {
  std::string name = "Camera";
  AseVec3 position;
  AseVec3 target;
  float fov = 0.7853982f;  // radians
  float farPlane = 1000.0f;
  std::vector<AseTrack> tracks;        // position tracks of the camera
  std::vector<AseTrack> targetTracks;  // position tracks of its target
};

struct AseScene {
  std::string fileName = "scene.max";
  std::string comment = "AsciiExport Version  2,00 - zungen";  // the twin's freshness stamp
  int firstFrame = 0;
  int lastFrame = 100;
  int frameSpeed = 30;
  int ticksPerFrame = 160;
  std::vector<AseMaterial> materials;
  std::vector<AseMesh> meshes;  // written in this order, before lights and cameras
  std::vector<AseLight> lights;
  std::vector<AseCamera> cameras;
};

// Building a scene: a mesh appended with its material (the reference holds until the next mesh
// is added).
AseMesh& aseAddMesh(AseScene& scene, AseMesh mesh, int material);

std::string aseText(const AseScene& scene);
// Creates missing folders; ends the program with a message when the file cannot be written.
void writeAseFile(const AseScene& scene, const std::string& path);

// Helpers for geometry: an axis-aligned box centred at `centre` (8 vertices, 12 faces, and
// 14 texture vertices of a cross-shaped unfolding), and a UV sphere with `rings` x `segments`
// quads and texture vertices on a seam.
AseMesh aseBox(const std::string& name, float width, float depth, float height,
               AseVec3 centre = {});
AseMesh aseSphere(const std::string& name, float radius, int rings, int segments,
                  AseVec3 centre = {});

// A matte material (no highlights) with a diffuse map, e.g. "C:\maps\stone.jpg".
AseMaterial aseMatte(const std::string& name, const std::string& bitmap, AseVec3 ambient,
                     AseVec3 diffuse);

// An omni light of that colour, at intensity 1.
AseLight aseOmni(const std::string& name, AseVec3 position, AseVec3 color, bool on = true);

// A smooth position track through the points at even steps over `frames`, back to the first
// at the end: a loop.
AseTrack aseLoopTrack(const std::vector<AseVec3>& points, int frames);
