#pragma once
// The values a part hands a scene function, in the scenes' tests: an optional leading string,
// then floats, each reached through the array of nine pointers a scene function receives.

#include <array>
#include <initializer_list>
#include <string>

struct SceneParams {
  std::string text;
  std::array<float, 9> values{};
  std::array<void*, 9> pointers{};

  SceneParams(const char* string, std::initializer_list<float> numbers = {}) : text(string) {
    pointers[0] = text.data();
    int i = 1;
    for (float v : numbers) values[i++] = v;
    for (int k = 1; k < 9; ++k) pointers[k] = &values[k];
  }
  SceneParams(std::initializer_list<float> numbers) {
    int i = 0;
    for (float v : numbers) values[i++] = v;
    for (int k = 0; k < 9; ++k) pointers[k] = &values[k];
  }
  SceneParams(const SceneParams&) = delete;  // the pointers point into this record
  void** data() { return pointers.data(); }
};
