#pragma once
// The scene base: a named container of objects with a table of named functions through which
// the timeline drives it. Derived scenes embed this record first and register plain functions.

struct Scene;

// A scene function: (scene, local time in seconds, 9 pointers to parameter values: a float
// each, or the characters of a string). The only way the timeline reaches scene code.
using SceneFunction = void (*)(Scene* scene, float localTime, void** params);

constexpr int kSceneNameSize = 32;
constexpr int kMaxSceneFunctions = 40;

struct Scene {
  char name[kSceneNameSize] = {};
  // Object lists and render state join here.
  char functionNames[kMaxSceneFunctions][kSceneNameSize] = {};
  SceneFunction functions[kMaxSceneFunctions] = {};
  int fCount = 0;

  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void setName(const char* sceneName);
  // Appends to the table; a 41st function is fatal ("fCount exceeds %d in scene %s").
  void registerFunction(SceneFunction function, const char* functionName);
  // First registration of exactly this name, or null.
  SceneFunction findFunction(const char* functionName) const;
};
