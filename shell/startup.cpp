#include "shell/startup.h"

#include <string>

#include "assets/pak.h"
#include "assets/sound.h"
#include "base/report.h"
#include "platform/message_box.h"
#include "platform/x_display.h"
#include "scenes/scene_catalog.h"
#include "shell/capture.h"
#include "shell/data_root.h"
#include "shell/dev_keys.h"
#include "shell/frame_loop.h"
#include "shell/frame_report.h"
#include "shell/setup_choices.h"
#include "shell/setup_dialog.h"
#include "shell/show_position.h"
#include "shell/splash.h"
#include "shell/startup_times.h"
#include "shell/stats_overlay.h"
#include "shell/window.h"
#include "texture/texture.h"
#include "timeline/part_dispatcher.h"
#include "timeline/project_file.h"

namespace {

// GLUT gets one empty program name: the program's own command line is not passed on.
int glutArgc = 1;
char glutProgramName[] = "";
char* glutArgv[] = {glutProgramName, nullptr};

SetupChoices choices;

// The constructed scenes in catalog order; the first null (a scene whose memory could not be
// had) ends them.
Scene* sceneSlots[kSceneCount] = {};

// Each scene shows its "Loading" step and loads its files here, in the catalog's order.
void constructScenes() {
  const SceneTable* const* catalog = sceneCatalog();
  for (int i = 0; i < kSceneCount; ++i) {
    sceneSlots[i] = catalog[i]->construct();
    startupStepDone(catalog[i]->sceneName);
  }
}

// Every scene's meshes get their drawing arrays and, with the strip cache option, their strips.
void prepareScenes(bool useStripCache) {
  for (int i = 0; i < kSceneCount && sceneSlots[i]; ++i)
    sceneSlots[i]->prepareStrips(useStripCache);
}

// The dispatcher takes the scenes up to the first null slot, each with its destroyer.
void registerScenes(PartDispatcher& parts) {
  const SceneTable* const* catalog = sceneCatalog();
  for (int i = 0; i < kSceneCount && sceneSlots[i]; ++i)
    parts.addScene(sceneSlots[i], catalog[i]->destroy);
}

void showReportBox(ReportKind kind, const char* text) {
  showMessageBox(kind == ReportKind::error ? MessageBoxKind::error : MessageBoxKind::warning, text);
}

// GLUT and FLTK would end the process with their own text, and status 1, without a display.
void requireDisplay() {
  if (displayReachable()) return;
  const std::string name = displayName();
  demoError("Cannot open display %s", name.empty() ? "(DISPLAY is not set)" : name.c_str());
}

void runSetup(const Options& options) {
  const DisplayModeTable modes = listedDisplayModes();
  choices = options.skipDialog ? choicesFromOptions(options, modes) : runSetupDialog(modes);
  if (capturing(options.capture)) chooseCaptureWindow(options.capture, choices);
  setNoSound(choices.noSound);
  setShowStats(choices.showStats);
}

}  // namespace

SetupChoices& setupChoices() { return choices; }

void loadShow(std::optional<float> start) {
  setDispatcher(new PartDispatcher);
  PartDispatcher& parts = *dispatcher();
  setProgressTotal(kLoadingSteps);
  constructScenes();
  prepareScenes(choices.useStripCache);
  startupStepDone("mesh preparation");
  registerScenes(parts);
  parts.loadProject(kProjectFileName);
  if (start) setShowStart(parts, *start);
  startupStepDone("project and music set-up");
  progress("Starting up");
  if (showStats()) loadStatFont("data\\font.raw");
  loadLightTextures();
  preloadTextures("used_textures.log");
  startupStepDone("font, lights, preload list");
  parts.runPartsBeforeStart();
  if (showStats()) startFrameReport(parts);
  startupStepDone("parts before the start");
}

void runDemo(const Options& options) {
  startupTimesBegin();
  setReportBox(showReportBox);
  installStatsText();
  setBatchMode(options.batch);
  setFrameLimit(options.frames);
  enableDevKeys(options.dev);
  requireDisplay();
  enterDataRoot(options);
  runSetup(options);
  startupStepDone("display and setup");
  pakInit(kShowArchiveName);
  const DisplayMode& mode = choices.mode;
  openWindow(mode.width, mode.height, mode.bitsPerPixel, choices.fullScreen, &glutArgc, glutArgv);
  if (capturing(options.capture)) captureBegin(options.capture);
  openSplash();
  startupStepDone("archive, window, splash");
  loadShow(options.start);
  closeSplash();
  soundStart();
  captureStart();
  startupStepDone("splash closed, music started");
  logStartupTimes();
  startMainLoop(runFrame);
  shutDown();  // the main loop returns only when a capture's window is closed
}
