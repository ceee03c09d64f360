#pragma once
// 3D scene loading: a scene file exists as exported text (NAME.ase) and as its compact binary
// twin (NAME.kv3). load3DScene reads the twin when it is current, else the text, writing a new
// twin while it reads. Both passes of a load run the same token handlers over the same input:
// the first counts the objects, then the scene's meshes, lights and viewers are created in
// their final numbers, and the second fills them.

#include <cstdint>
#include <string>
#include <vector>

struct Scene;

// Fills scene->meshes, lights and viewers from "BASE.kv3" or "BASE.ase" (asset names such as
// "data\layer_wide"). Every fault ends the program with the file and the line or offset; a
// twin that cannot be read while its text is there is made again, with a log line.
void load3DScene(const char* baseName, Scene* scene);

enum class SceneForm { text, twin, none };

struct SceneFormChoice {
  SceneForm form = SceneForm::none;
  bool twinFound = false;      // a .kv3 that reads as a whole stream
  bool twinDamaged = false;    // a .kv3 that does not (why: in `reason`)
  bool textFound = false;
  std::string reason;          // one line for people
  std::string stamp;           // the twin's first text
  std::string comment;         // the text's comment line, as the stamp is compared with it
  std::vector<std::uint8_t> stream;  // the twin's command stream, when it is read
};

// Which form load3DScene would read, and why; reads files, writes nothing.
SceneFormChoice chooseSceneForm(const char* baseName);

// One form into the scene, without the freshness check. `twinName` set: the text is converted
// to that twin as it is read (when the location can be written).
void loadSceneText(const char* fileName, Scene* scene, const char* twinName = nullptr);
void loadSceneTwin(const char* fileName, Scene* scene);

// The counts of each mesh of the last load, as the file gives them (for tools).
struct SceneMeshCounts {
  std::int32_t vertices = 0;         // of the vertex list
  std::int32_t faces = 0;
  std::int32_t textureVertices = 0;  // 0 without texture vertices
};
std::vector<SceneMeshCounts> lastSceneCounts();

// Back to the state at program start; for tests.
void sceneFileReset();
