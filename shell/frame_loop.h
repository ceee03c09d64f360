#pragma once
// The frame loop: the per-frame callback, window callbacks and shutdown. It reads the quit
// flag (base/quit_flag.h) and keeps the window size (base/window_size.h) up to date.

using FrameCallback = void (*)();

struct PartDispatcher;

void startMainLoop(FrameCallback frame);
void runFrame();
void onReshape(int width, int height);
void onKeyboard(unsigned char key, int x, int y);
void endFrame();
[[noreturn]] void shutDown();

// The show's one dispatcher: runFrame runs its parts, shutDown destroys it. Takes ownership.
void setDispatcher(PartDispatcher* dispatcher);
PartDispatcher* dispatcher();

// --frames: end the show normally after this many frames (negative: no limit).
void setFrameLimit(int frames);
int frameLimit();

// A capture's seams in the loop; all unset while the show plays to the screen.
struct FrameHooks {
  void (*frameDrawn)() = nullptr;  // after the frame's drawing, before the buffer swap
  void (*showEnds)() = nullptr;    // at the shutdown, before music and files are released
  bool fixedDrawingSize = false;   // reshapes of the window leave the drawing size alone
};
void setFrameHooks(const FrameHooks& hooks);

// Average frame rate over the last 20 frame intervals, updated once every 21 frames.
void recordFrameTime(float t);
float averageFrameRate();

// Back to the state at program start, the quit flag and the window size included; for tests.
void frameLoopReset();
