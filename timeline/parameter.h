#pragma once
// One argument source of a scene function call: a constant, a curve through dots, a sine or a
// string, evaluated every frame at the part's fraction (0 at its beginning towards 1 at its end).

#include <vector>

constexpr int kTimelineNameSize = 128;    // part, call and parameter names: 127 characters
constexpr int kParameterStringSize = 32;  // a string parameter's value: 31 characters

enum ParameterType : signed char {
  kParameterConstant = 0,
  kParameterLinear = 1,
  kParameterSpline = 2,
  kParameterSine = 3,
  kParameterString = 4,
};

struct Parameter {
  char name[kTimelineNameSize] = {};
  signed char type = kParameterConstant;
  float min = 0.0f;  // clamp of the numeric types
  float max = 0.0f;
  float sinPeriod = 0.0f;  // cycles per unit of fraction
  float sinAmplitude = 0.0f;
  float sinOffset = 0.0f;
  float sinPhase = 0.0f;  // degrees
  char string[kParameterStringSize] = {};
  float constValue = 0.0f;
  std::vector<float> dotsX;  // on the fraction axis, increasing
  std::vector<float> dotsY;
  int dotCount = 0;   // entries of both dot arrays, 0 to 255
  float value = 0.0f;  // the last numeric result, before clamping

  Parameter() = default;
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;
  ~Parameter();  // logs "destroying parameter"

  // A float of this parameter (value, min or max after clamping) or its string; valid for the
  // life of the parameter, the float changes at the next evaluation.
  void* evaluate(float fraction);
};
