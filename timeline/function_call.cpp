#include "timeline/function_call.h"

#include "base/report.h"

FunctionCall::~FunctionCall() {
  demoLog("    destroying function %s\n", name);
  for (auto& parameter : parameters) parameter.reset();
}

void FunctionCall::call(float localTime, float fraction) {
  if (!function) demoError("No function call defined for %s!", name);
  void* values[kMaxCallValues] = {};
  // The project reader refuses more than 9; the bound keeps the array safe for any caller.
  const std::size_t count = parameters.size() < kMaxCallValues ? parameters.size() : kMaxCallValues;
  for (std::size_t i = 0; i < count; ++i) values[i] = parameters[i]->evaluate(fraction);
  function(scene, localTime, values);
}
