#pragma once
// The 2D drawing helpers that scene functions share: their parameter values, depth off and
// back, the blend modes a project picks by number, and textured rectangles. Coordinates are
// normalised device coordinates (-1 to 1) under identity matrices.

#include <cstdint>

// The value at `index` of a scene function's values array: a float, or a string's characters.
inline float numberParam(void** params, int index) {
  return *static_cast<const float*>(params[index]);
}
inline const char* textParam(void** params, int index) {
  return static_cast<const char*>(params[index]);
}
// The value truncated toward zero, as scene functions take counts, indices and rates. Values
// beyond the 32-bit range are held at its ends and NaN gives 0, where a plain cast is undefined.
std::int32_t truncatedParam(void** params, int index);

// Depth writes off and every fragment passing; depthRestore goes back to the frame's state
// (writes on, GL_LEQUAL).
void depthOff();
void depthRestore();

// m < 1 normal (source alpha over), 1 <= m < 2 additive, m >= 2 darkens what lies behind.
void setBlendMode(float m);

// The picture spans s 0..sRepeat and t 0..tRepeat, t growing upwards; (left, top) and
// (right, bottom) are screen points.
void texturedRectangle(float left, float top, float right, float bottom, float sRepeat = 1.0f,
                       float tRepeat = 1.0f);
