/*
 * Runs the show inside GLUT's main loop, from installing the callbacks to leaving the process.
 * runFrame updates the clock, lets the dispatcher draw the parts for that time, calls the frame
 * hook and shows the picture. Escape and the frame limit only set the quit flag; the next runFrame
 * sees it and calls shutDown, which does not return. The dispatcher, hooks and counters live in
 * one shared state.
 */
#include "shell/frame_loop.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <memory>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "assets/sound.h"
#include "base/quit_flag.h"
#include "base/window_size.h"
#include "shell/dev_keys.h"
#include "shell/frame_report.h"
#include "shell/stats_overlay.h"
#include "shell/window.h"
#include "texture/texture.h"
#include "timeline/part_dispatcher.h"

namespace {

constexpr int kRingSize = 21;

struct FrameLoopState {
  float ring[kRingSize] = {};
  int ringIndex = -1;
  float averageRate = 0.0f;
  int frameLimit = -1;
  int framesDrawn = 0;
  FrameHooks hooks;
  std::unique_ptr<PartDispatcher> dispatcher;
};

FrameLoopState loop;

}  // namespace

void startMainLoop(FrameCallback frame) {
  glutReshapeFunc(onReshape);
  glutKeyboardFunc(onKeyboard);
  // Must follow glutKeyboardFunc, as it replaces that callback when the developer keys are on.
  installDevKeys();  // --dev only
  glutIdleFunc(frame);
  glutDisplayFunc(frame);
  clockStart();
  glutMainLoop();
}

void shutDown() {
  writeFrameReport();
  if (loop.hooks.showEnds) loop.hooks.showEnds();
  soundStop();
  pakExit();
  // Released by hand because std::exit would destroy it only after the window may be gone: leaving
  // game mode below destroys the window and its GL context.
  loop.dispatcher.reset();  // logs and destroys scenes, parts, calls and parameters
  destroyTextures();
  if (inGameMode()) glutLeaveGameMode();
  std::exit(0);
}

void runFrame() {
  auto& s = loop;
  frameReportFrameStarts();  // ends the previous frame's time
  if (quitFlag() > 0) shutDown();
  clockUpdate();
  const float t = clockTime();
  if (s.dispatcher) s.dispatcher->runParts(t);
  drawStatsLines(t, clockFrameTime());
  // The hook runs before the buffers are swapped, while the finished picture is still in the back
  // buffer; after a swap its contents are undefined.
  if (s.hooks.frameDrawn) s.hooks.frameDrawn();
  endFrame();
  // A negative limit counts nothing. With a limit of 3 the flag is set after the third frame is
  // shown, and the fourth call shuts down.
  if (s.frameLimit >= 0 && ++s.framesDrawn >= s.frameLimit) setQuitFlag(1);
}

void recordFrameTime(float t) {
  auto& s = loop;
  s.ring[++s.ringIndex] = t;
  if (s.ringIndex == kRingSize - 1) {
    // 21 times enclose 20 frame intervals: from 1.0 s to 1.5 s gives 20 / 0.5 = 40 fps. The ring
    // then starts afresh, so the average changes once every 21 calls and holds in between.
    s.averageRate = 20.0f / (s.ring[20] - s.ring[0]);
    s.ringIndex = -1;
  }
}

float averageFrameRate() { return loop.averageRate; }

void onReshape(int width, int height) {
  // With a fixed drawing size, a resized window must change neither the size the scenes see nor
  // the viewport.
  if (loop.hooks.fixedDrawingSize) return;
  setWindowSize(width, height);
  glViewport(0, 0, width, height);
}

void onKeyboard(unsigned char key, int, int) {
  if (key == 27) setQuitFlag(1);
}

void endFrame() {
  glFinish();
  glutSwapBuffers();
  glClear(GL_STENCIL_BUFFER_BIT);  // colour and depth belong to the scenes
}

// Takes ownership: the dispatcher held before is destroyed, and the caller must not delete the new
// one.
void setDispatcher(PartDispatcher* dispatcher) { loop.dispatcher.reset(dispatcher); }
PartDispatcher* dispatcher() { return loop.dispatcher.get(); }
void setFrameLimit(int frames) { loop.frameLimit = frames; }
int frameLimit() { return loop.frameLimit; }
void setFrameHooks(const FrameHooks& hooks) { loop.hooks = hooks; }
void frameLoopReset() {
  // Assigning a fresh state also destroys the dispatcher and drops the hooks.
  loop = FrameLoopState{};
  quitFlagReset();
  windowSizeReset();
}
