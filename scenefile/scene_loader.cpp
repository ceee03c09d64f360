/*
 * Picks the form a scene is read from, the text or its binary twin, and loads it in two passes
 * over the same data. Pass 1 leaves the object indices and counts from which the meshes, lights
 * and viewers are allocated; pass 2 runs with those objects in place. When text is read and the
 * twin can be written, pass 1 also collects the command stream that is saved as the new twin.
 * Everything goes through one shared SceneFileState, so loads cannot overlap, and the text or
 * stream must be in it before the passes start.
 */
#include "scenefile/scene_loader.h"

#include <filesystem>
#include <memory>

#include "assets/atomic_file.h"
#include "assets/data_path.h"
#include "assets/pak.h"
#include "assets/zip_stream.h"
#include "base/report.h"
#include "base/text.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "scenefile/ase_tokens.h"
#include "scenefile/loader_state.h"
#include "scenefile/scene_reader.h"

namespace {

// Created by the first sceneFile() call and destroyed by sceneFileReset(), after which references
// obtained earlier are dangling.
std::unique_ptr<SceneFileState> state;

// Assigning {} would keep the capacity: the memory goes back only with a swap.
template <typename Container>
void release(Container& c) {
  Container().swap(c);
}


constexpr std::size_t kFileNameSize = 128;  // file names: 127 characters

std::string fileNameOf(const char* baseName, const char* extension) {
  std::string name = std::string(baseName) + extension;
  // The limit includes the extension, so a base name may have up to 123 characters.
  if (name.size() > kFileNameSize - 1)
    demoError("Scene file name %s is longer than %zu characters", name.c_str(), kFileNameSize - 1);
  return name;
}

// ---- The freshness check -------------------------------------------------------------------

// The twin's stamp: the text of its first command (the comment it was made from).
std::string stampOf(const std::vector<std::uint8_t>& stream) {
  std::string stamp;
  // Starts at 1 to skip the command byte and stops at the NUL or after 255 characters: 04 'a' 'b'
  // 00 gives "ab". An empty stream gives an empty stamp.
  for (std::size_t i = 1; i < stream.size() && i < kStreamStringSize && stream[i]; ++i)
    stamp += static_cast<char>(stream[i]);
  return stamp;
}

// The text's second line as the stamp is compared with it: without its last character (the
// closing quote), from two characters after its first blank (past the blank and the quote).
std::string commentOf(const WholeFile& text) {
  TextLines lines;
  lines.start(text.data, text.size);
  lines.next();
  lines.next();
  std::string second(lines.line, static_cast<std::size_t>(lines.length));
  if (!second.empty()) second.pop_back();
  const std::size_t blank = second.find(' ');
  // For a line *COMMENT "abc" the quote is dropped, the blank is at 8 and the text from 10 on is
  // abc. The length test matters because substr throws when its start lies beyond the end.
  if (blank == std::string::npos || blank + 2 > second.size()) return "";
  return second.substr(blank + 2);
}

bool readText(const std::string& name, WholeFile& text) {
  if (!pakMapWholeFile(name.c_str(), text)) return false;
  decodeSceneText(text);
  return true;
}

SceneFormChoice choose(const char* baseName, WholeFile& text) {
  const std::string twinName = fileNameOf(baseName, ".kv3");
  const std::string textName = fileNameOf(baseName, ".ase");
  SceneFormChoice c;
  std::string failure;
  switch (zipLoad(twinName.c_str(), c.stream, failure)) {
    case ZipLoad::ok:
      // A twin counts as found only if it also passes the structural check; one that unpacks but
      // fails it is treated as damaged, with the check's message in failure.
      c.twinFound = checkCommandStream(c.stream.data(), c.stream.size(), failure);
      c.twinDamaged = !c.twinFound;
      break;
    case ZipLoad::damaged:
      c.twinDamaged = true;
      break;
    case ZipLoad::missing:
      break;
  }
  if (c.twinDamaged) {
    c.stream.clear();
    c.reason = twinName + " cannot be read: " + failure;
  }
  // The text stays in the caller's object, so that load3DScene need not read the file a second
  // time.
  c.textFound = readText(textName, text);
  if (c.twinFound) c.stamp = stampOf(c.stream);
  // Without the text there is nothing to compare the stamp with, and an intact twin is taken as it
  // is.
  if (!c.textFound) {
    c.form = c.twinFound ? SceneForm::twin : SceneForm::none;
    if (c.twinFound) c.reason = twinName + " found, " + textName + " not found";
    else if (!c.twinDamaged) c.reason = "neither " + twinName + " nor " + textName + " found";
    return c;
  }
  c.comment = commentOf(text);
  // Only the comments are compared, ignoring case. A text edited without changing its comment line
  // still selects the old twin.
  if (c.twinFound && equalsIgnoringCase(c.stamp.c_str(), c.comment.c_str())) {
    c.form = SceneForm::twin;
    c.reason = twinName + " was made from this " + textName + " (same comment)";
  } else {
    c.form = SceneForm::text;
    if (c.twinFound) c.reason = twinName + " was made from another " + textName + " (other comment)";
    else if (!c.twinDamaged) c.reason = twinName + " not found";
  }
  return c;
}

// ---- The two passes ------------------------------------------------------------------------

void runPass(int pass) {
  SceneFileState& s = sceneFile();
  s.pass = pass;
  // Starting both passes at -1 lets an object get the same index in each. After pass 1 the values
  // are the last indices used, which createObjects relies on.
  s.meshIndex = s.lightIndex = s.materialIndex = s.cameraIndex = -1;
  s.kind = kind::none;
  s.inAnimation = s.inTrack = false;
  s.depth = 0;
  if (s.mode == SceneMode::text) {
    s.lines.start(s.text.data, s.text.size);
    while (!s.lines.atEnd()) dispatchLine();
    return;
  }
  // The fresh registers matter as much as the position: their code is 0, whereas the 0xFE left by
  // pass 1 would end pass 2 before its first command.
  s.reader = CommandReader{s.stream.data(), s.stream.size(), 0, 0, s.fileName.c_str(), {}};
  while (s.reader.registers.code != cmd::endOfStream) {
    if (s.reader.atEnd())
      demoError("stream ends without 0xFE (%s offset 0x%zX)", s.fileName.c_str(), s.reader.size);
    dispatchLine();
  }
}

void createObjects() {
  SceneFileState& s = sceneFile();
  Scene& scene = *s.scene;
  // An index is one less than the count: a last mesh index of 2 allocates three meshes, and -1
  // allocates none.
  scene.meshes = allocMeshes(s.meshIndex + 1);
  scene.lights = allocLights(s.lightIndex + 1);
  scene.viewers = allocViewers(s.cameraIndex + 1);
  for (std::size_t i = 0; i < scene.meshes->size(); ++i) {
    Mesh& mesh = *(*scene.meshes)[i];
    // counts is indexed like the meshes, so pass 1 must have left an entry for each mesh.
    mesh.faces.assign(static_cast<std::size_t>(s.counts[i].faces), Face{});
    mesh.vertices.assign(static_cast<std::size_t>(s.counts[i].finalVertices), Vertex{});
  }
}

// A twin can be written where a temporary file can be made next to it (a missing folder on
// the way is made first: an archive-only show has no data folder). The old twin stays
// untouched until the new one is complete.
bool twinWritable(const char* twinName) {
  const std::filesystem::path path = writableDataPath(twinName);
  std::error_code ignored;
  // The error can be ignored because a folder that is still absent makes the probe below fail.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  AtomicFile probe;
  if (!atomicFileOpen(probe, path.string())) return false;
  atomicFileDiscard(probe);
  return true;
}

void writeTwin(const char* twinName) {
  SceneFileState& s = sceneFile();
  // The end mark is added here, once pass 1 has gone through all the lines.
  s.writer.put8(cmd::endOfStream);
  std::string failure;
  // A failed save is logged and the load goes on, since pass 2 reads the text and not the twin.
  if (zipSave(twinName, s.writer.bytes.data(), static_cast<std::uint32_t>(s.writer.bytes.size()),
              failure))
    demoLog("wrote %s\n", twinName);
  else
    demoLog("cannot write %s: %s\n", twinName, failure.c_str());
  release(s.writer.bytes);
  // Turned off before pass 2, which goes over the same lines again and must not convert them
  // twice.
  s.converting = false;
}

void releaseLoad() {
  // Gives back the memory that just one load needs. The counts stay for lastSceneCounts until
  // beginLoad clears them, and the materials, names and scratch track carry over to the next load.
  SceneFileState& s = sceneFile();
  release(s.tempVertices);
  release(s.tempFaces);
  s.text.clear();
  release(s.stream);
  release(s.writer.bytes);
  s.converting = false;
  s.scene = nullptr;
}

void beginLoad(const char* fileName, Scene* scene, SceneMode mode) {
  SceneFileState& s = sceneFile();
  s.fileName = fileName;
  s.scene = scene;
  s.mode = mode;
  s.counts.clear();
  if (mode == SceneMode::binary) buildCodeEntries(s.codeEntries);
}

void runBothPasses(const char* twinName) {
  runPass(1);
  // The twin is saved between the passes, when the writer holds the complete stream; releaseLoad
  // would discard it.
  if (twinName && sceneFile().converting) writeTwin(twinName);
  createObjects();
  runPass(2);
  releaseLoad();
}

void loadText(const char* fileName, Scene* scene, const char* twinName) {
  SceneFileState& s = sceneFile();
  beginLoad(fileName, scene, SceneMode::text);
  // Without a twin name, or where no file can be made, the text is loaded all the same and nothing
  // is converted.
  s.converting = twinName && twinWritable(twinName);
  if (s.converting) {
    s.writer.bytes.clear();
    s.writer.bytes.reserve(s.text.size / 2);
  }
  runBothPasses(twinName);
}

void loadTwin(const char* fileName, Scene* scene) {
  beginLoad(fileName, scene, SceneMode::binary);
  runBothPasses(nullptr);
}

}  // namespace

SceneFileState& sceneFile() {
  if (!state) state = std::make_unique<SceneFileState>();
  return *state;
}

void sceneFileReset() { state.reset(); }

std::vector<SceneMeshCounts> lastSceneCounts() {
  std::vector<SceneMeshCounts> result;
  // Reports the counts as the file gives them, not the final vertex count that sizes the mesh.
  for (const MeshCounts& c : sceneFile().counts)
    result.push_back({c.vertices, c.faces, c.givenTextureVertices});
  return result;
}

SceneFormChoice chooseSceneForm(const char* baseName) {
  // A local text keeps this query from touching the shared loader state.
  WholeFile text;
  return choose(baseName, text);
}

void load3DScene(const char* baseName, Scene* scene) {
  SceneFileState& s = sceneFile();
  SceneFormChoice choice = choose(baseName, s.text);
  const std::string twinName = fileNameOf(baseName, ".kv3");
  const std::string textName = fileNameOf(baseName, ".ase");
  switch (choice.form) {
    case SceneForm::none:
      if (choice.twinDamaged) demoError("%s", choice.reason.c_str());
      // Relies on demoError not returning, as the next case would otherwise run.
      demoError("File %s not found", textName.c_str());
    case SceneForm::twin:
      demoLog("reading %s\n", twinName.c_str());  // the log tells which form each start read
      s.text.clear();
      // Moved because a stream can be large and choice is not used for it again.
      s.stream = std::move(choice.stream);
      loadTwin(twinName.c_str(), scene);
      return;
    case SceneForm::text:
      if (choice.twinDamaged) demoLog("%s; converting %s again\n", choice.reason.c_str(),
                                      textName.c_str());
      demoLog("reading %s\n", textName.c_str());
      loadText(textName.c_str(), scene, twinName.c_str());
      return;
  }
}

// Skips the freshness check and reads the named text in any case; a null twinName means no
// conversion.
void loadSceneText(const char* fileName, Scene* scene, const char* twinName) {
  SceneFileState& s = sceneFile();
  if (!readText(fileName, s.text)) demoError("File %s not found", fileName);
  loadText(fileName, scene, twinName);
}

void loadSceneTwin(const char* fileName, Scene* scene) {
  SceneFileState& s = sceneFile();
  std::string failure;
  const ZipLoad result = zipLoad(fileName, s.stream, failure);
  if (result == ZipLoad::missing) demoError("File %s not found", fileName);
  // The check runs only on a stream that was unpacked, so failure holds the message of whichever
  // step failed.
  if (result == ZipLoad::damaged ||
      !checkCommandStream(s.stream.data(), s.stream.size(), failure))
    demoError("%s cannot be read: %s", fileName, failure.c_str());
  loadTwin(fileName, scene);
}
