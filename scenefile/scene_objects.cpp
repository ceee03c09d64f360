/*
 * Maps the loader's running indices to the scene object being filled, looks up parents by name,
 * and stores tracks and keys under checks. The indices and the scratch track live in the shared
 * sceneFile() state, so an object's index must be advanced before its lines are handled. A failed
 * check ends the load through sceneFail, which adds the place in the file.
 */
#include "scenefile/scene_objects.h"

#include "base/text.h"
#include "scene/scene.h"
#include "scenefile/loader_state.h"
#include "scenefile/scene_reader.h"

namespace {

template <typename List>
auto& entry(List& list, std::int32_t index, const char* what) {
  if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size())
    sceneFail("no %s %d in the scene", what, index);
  return *(*list)[static_cast<std::size_t>(index)];
}

}  // namespace

Mesh& currentMesh() {
  SceneFileState& s = sceneFile();
  return entry(s.scene->meshes, s.meshIndex, "mesh");
}

Light& currentLight() {
  SceneFileState& s = sceneFile();
  return entry(s.scene->lights, s.lightIndex, "light");
}

Viewer& currentViewer() {
  SceneFileState& s = sceneFile();
  return entry(s.scene->viewers, s.cameraIndex, "camera");
}

Object3D& findEarlierObject(const char* name, const Object3D* child) {
  SceneFileState& s = sceneFile();
  Scene& scene = *s.scene;
  // The bound includes the object being filled, hence the test against child: with meshIndex 2 and
  // mesh 2 as child, only meshes 0 and 1 can match.
  for (std::int32_t i = 0; scene.meshes && i <= s.meshIndex; ++i) {
    Mesh* mesh = (*scene.meshes)[static_cast<std::size_t>(i)].get();
    if (mesh != child && equalsIgnoringCase(mesh->name, name)) return *mesh;
  }
  for (std::int32_t i = 0; scene.lights && i <= s.lightIndex; ++i) {
    Light* light = (*scene.lights)[static_cast<std::size_t>(i)].get();
    if (light != child && equalsIgnoringCase(light->name, name)) return *light;
  }
  sceneFail("%s not found in %s", name, scene.name);
}

void addTrack(Object3D& object, const Animation& track) {
  static const char* const kinds[] = {"scale", "rotation", "position"};
  // The bound is tested first, so a type past kTrackPosition skips the duplicate check and does
  // not index kinds.
  if (track.type <= kTrackPosition && object.track(track.type))
    sceneFail("Object3D %s: duplicated animation of type %s", object.name, kinds[track.type]);
  object.addAnimation(track);
}

void insertTrackKey(float frame, const float* values, float angle) {
  Animation& track = sceneFile().track;
  for (std::int32_t i = 0; i < track.count; ++i)
    if (track.times[static_cast<std::size_t>(i)] == frame)
      sceneFail("Animation: same keyframe twice");
  track.insertKey(frame, values[0], values[1], values[2], angle);
}
