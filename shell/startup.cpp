#include "shell/startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "assets/pak.h"
#include "assets/sound.h"
#include "render/texture.h"
#include "scenes/scene_helper.h"
#include "shell/frame_loop.h"
#include "shell/report.h"
#include "shell/setup_choices.h"
#include "shell/setup_dialog.h"
#include "shell/splash.h"
#include "shell/window.h"
#include "timeline/part_dispatcher.h"
#include "timeline/project_file.h"

namespace {

// GLUT gets one empty program name: the program's own command line is not passed on.
int glutArgc = 1;
char glutProgramName[] = "";
char* glutArgv[] = {glutProgramName, nullptr};

SetupChoices choices;

constexpr int kSceneSlots = 30;
Scene* sceneSlots[kSceneSlots] = {};  // constructed scenes in order; the first null ends them
SceneDestroyer sceneDestroyers[kSceneSlots] = {};  // how each slot's scene is deleted
int nextSceneSlot = 0;

// Constructs a scene into the next slot; a scene whose memory cannot be had leaves it null.
template <class DerivedScene>
void constructScene() {
  const int slot = nextSceneSlot++;
  sceneSlots[slot] = new (std::nothrow) DerivedScene;
  sceneDestroyers[slot] = destroySceneAs<DerivedScene>;
}

// Each scene shows its "Loading" step and loads its files here, in the show's order.
void constructScenes() { constructScene<SceneHelper>(); }

void enterDataRoot(const Options& options) {
  if (options.dataDir.empty()) return;
  if (chdir(options.dataDir.c_str()) != 0)
    demoError("Cannot enter data folder %s: %s", options.dataDir.c_str(), std::strerror(errno));
}

void runSetup(const Options& options) {
  const DisplayModeTable modes = listedDisplayModes();
  choices = options.skipDialog ? choicesFromOptions(options, modes) : runSetupDialog(modes);
  setNoSound(choices.noSound);
  setShowStats(choices.showStats);
}

}  // namespace

SetupChoices& setupChoices() { return choices; }

void runDemo(const Options& options) {
  setBatchMode(options.batch);
  setFrameLimit(options.frames);
  enterDataRoot(options);
  runSetup(options);
  pakInit("zun.pak");
  const DisplayMode& mode = choices.mode;
  openWindow(mode.width, mode.height, mode.bitsPerPixel, choices.fullScreen, &glutArgc, glutArgv);
  openSplash();
  setDispatcher(new PartDispatcher);
  PartDispatcher& parts = *dispatcher();
  setProgressTotal(15);  // one step per scene, the project and "Starting up"
  constructScenes();
  for (int i = 0; i < kSceneSlots && sceneSlots[i]; ++i)
    sceneSlots[i]->prepareStrips(choices.useStripCache);
  for (int i = 0; i < kSceneSlots && sceneSlots[i]; ++i)
    parts.addScene(sceneSlots[i], sceneDestroyers[i]);
  parts.loadProject(kProjectFileName);
  progress("Starting up");
  if (showStats()) loadStatFont("data\\font.raw");
  loadLightTextures();
  preloadTextures("used_textures.log");
  parts.runPartsBeforeStart();
  closeSplash();
  soundStart();
  startMainLoop(runFrame);
  shutDown();  // glutMainLoop never returns; this only documents the contract
}
