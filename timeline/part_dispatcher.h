#pragma once
// The timeline at run time: owns the registered scenes and the parts of the project, and every
// frame runs the parts active at the demo time in track order.

#include <cstddef>
#include <memory>
#include <vector>

#include "scene/scene.h"
#include "timeline/function_call.h"

constexpr int kMaxScenes = 40;
constexpr int kMaxActiveParts = 16;  // parts running in one frame

struct Part {
  char name[kTimelineNameSize] = {};
  float pos = 0.0f;     // timeline seconds where the part begins
  float start = 0.0f;   // local time at the part's beginning
  float length = 0.0f;  // active for pos <= t < pos + length
  float speed = 1.0f;   // local time per second of timeline time
  signed char track = 0;  // lower tracks run first
  std::vector<std::unique_ptr<FunctionCall>> calls;

  Part() = default;
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
  ~Part();  // logs, then destroys the calls in order

  void run(float t);
};

// Derived scenes are not destroyed through the base: each brings the function that deletes it.
using SceneDestroyer = void (*)(Scene* scene);
template <class DerivedScene>
void destroySceneAs(Scene* scene) {
  delete static_cast<DerivedScene*>(scene);
}

// Told about each part that runParts runs, before it (starting true) and after it, with the
// part's index in `parts`; the frame report of --stats times the parts through it.
using PartObserver = void (*)(int part, bool starting);

struct PartDispatcher {
  Scene* scenes[kMaxScenes] = {};
  SceneDestroyer sceneDestroyers[kMaxScenes] = {};
  int sceneCount = 0;
  int projectFile = -1;  // file handle while loadProject reads
  std::vector<std::unique_ptr<Part>> parts;  // file order, expected by increasing pos
  int cursor = 0;  // first part that may still be active; only moves forward
  float totalTime = 0.0f;
  float startTime = 0.0f;
  std::vector<double> ticks;  // seconds: the project's beats, as stored; only the developer keys
                              // use them
  PartObserver observer = nullptr;  // null: nothing is told, the frame costs no more

  PartDispatcher() = default;
  PartDispatcher(const PartDispatcher&) = delete;
  PartDispatcher& operator=(const PartDispatcher&) = delete;
  ~PartDispatcher();  // logs; destroys the scenes, then the parts

  // Takes ownership; a 41st scene or a repeated name is fatal.
  void addScene(Scene* scene, SceneDestroyer destroy = destroySceneAs<Scene>);
  Scene* getSceneByName(const char* name) const;                         // missing: fatal
  SceneFunction getFunctionByName(Scene* scene, const char* name) const;  // missing: fatal
  void loadProject(const char* fileName);                                 // project_file.cpp
  // Reads the project again into the same scenes (the parts are bound anew), keeping the demo
  // clock and the music as they are; every fault of the file is fatal as at start-up.
  void reloadProject(const char* fileName);                               // project_file.cpp
  void runPartsBeforeStart();
  // From the first part again: every part that has ended by t runs once, at its midpoint.
  void catchUpTo(float t);
  void runParts(float t);
};

// The schedule that runParts would follow for parts with these positions and lengths: the
// index of the first part that would be a 17th active part at some time from startTime on,
// or -1 when at most 16 parts are ever active at once.
struct PartSpan {
  float pos;
  float length;
};
int findOverloadedPart(const PartSpan* spans, std::size_t count, float startTime);
