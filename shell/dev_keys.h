#pragma once
// The developer keys (--dev), for makers of shows:
//   Space          pause / resume (music and clock together)
//   Left, Right    5 s back / on
//   Shift+Left/Right  one beat back / on, on the grid of the project's ticks
//   Home           back to where the show began (--start, else the project's start)
//   F5             read test.kvp again (after `zuntool kvp build`), keeping the time
// Each key prints one line on stdout with the demo time it leaves. Without --dev only Escape
// does anything (shell/frame_loop.h).

#include <optional>
#include <vector>

enum class DevKey { pause, back, forward, beatBack, beatForward, restart, reload };

constexpr float kDevSeekSeconds = 5.0f;

void enableDevKeys(bool enabled);
bool devKeysEnabled();

// Hands GLUT the keyboard callbacks below when the keys are enabled; else nothing.
void installDevKeys();
void devKeyboard(unsigned char key, int x, int y);  // Space; every other key as onKeyboard
void devSpecialKey(int key, int x, int y);          // arrows, Home, F5

void devKey(DevKey key);

// The time `beats` beats (negative: back) from t on the grid of the ticks (seconds, in any
// order): between two ticks a beat is their distance, before the first and after the last the
// nearest distance goes on, and a time between ticks keeps its place within the beat. Nullopt
// when there are fewer than two different ticks.
std::optional<float> beatsFrom(const std::vector<double>& ticks, float t, int beats);

void devKeysReset();  // for tests
