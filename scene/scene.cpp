#include "scene/scene.h"

#include <cstring>

#include "shell/report.h"
#include "shell/text.h"

void Scene::setName(const char* sceneName) { copyName(name, sceneName); }

void Scene::registerFunction(SceneFunction function, const char* functionName) {
  if (fCount >= kMaxSceneFunctions)
    demoError("fCount exceeds %d in scene %s", kMaxSceneFunctions, name);
  copyName(functionNames[fCount], functionName);
  functions[fCount] = function;
  ++fCount;
}

SceneFunction Scene::findFunction(const char* functionName) const {
  for (int i = 0; i < fCount; ++i)
    if (std::strcmp(functionNames[i], functionName) == 0) return functions[i];
  return nullptr;
}
