#pragma once
// Binds one entry of a part to one named function of one scene and the parameters feeding it.

#include <memory>
#include <vector>

#include "scene/scene.h"
#include "timeline/parameter.h"

constexpr int kMaxCallValues = 9;  // the values array every scene function receives

struct FunctionCall {
  char name[kTimelineNameSize] = {};  // the function's name as the project names it
  SceneFunction function = nullptr;
  Scene* scene = nullptr;
  std::vector<std::unique_ptr<Parameter>> parameters;  // in argument order, at most 9

  FunctionCall() = default;
  FunctionCall(const FunctionCall&) = delete;
  FunctionCall& operator=(const FunctionCall&) = delete;
  ~FunctionCall();  // logs, then destroys the parameters in order

  // Evaluates the parameters at the fraction and calls the function with the local time; the
  // values array lives only for the call, entries after the last parameter are null.
  void call(float localTime, float fraction);
};
