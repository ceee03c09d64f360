#pragma once
// The frame loop: the per-frame callback, window callbacks, the quit flag and shutdown.

using FrameCallback = void (*)();

struct PartDispatcher;

void startMainLoop(FrameCallback frame);
void runFrame();
void onReshape(int width, int height);
void onKeyboard(unsigned char key, int x, int y);
void endFrame();
[[noreturn]] void shutDown();

void setQuitFlag(signed char value);
signed char quitFlag();

double windowWidth();
double windowHeight();
void setWindowSize(int width, int height);

// The show's one dispatcher: runFrame runs its parts, shutDown destroys it. Takes ownership.
void setDispatcher(PartDispatcher* dispatcher);
PartDispatcher* dispatcher();

// --frames: end the show normally after this many frames (negative: no limit).
void setFrameLimit(int frames);

// Average frame rate over the last 20 frame intervals, updated once every 21 frames.
void recordFrameTime(float t);
float averageFrameRate();

// Back to the state at program start; for tests.
void frameLoopReset();
