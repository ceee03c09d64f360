// Loads the project into the dispatcher: the player's side of the project reader.

#include "timeline/project_file.h"

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "assets/sound.h"
#include "base/progress.h"
#include "base/report.h"
#include "base/text.h"

namespace {

// Builds the dispatcher's parts as the reader walks the file and binds every call at once.
struct PlayerSink {
  PartDispatcher& dispatcher;
  bool reload = false;  // the clock's start offset and the music stay as they are
  Part* currentPart = nullptr;
  FunctionCall* call = nullptr;

  [[noreturn]] void fail(const ReadPlace&, const char* text) { demoError("%s", text); }
  void log(const char* text) { demoLog("%s", text); }
  void startTime(double seconds) {
    dispatcher.startTime = static_cast<float>(seconds);
    if (!reload) clockSetStartOffset(dispatcher.startTime);
  }
  void totalTime(double seconds) { dispatcher.totalTime = static_cast<float>(seconds); }
  void soundFile(const char* name) {
    if (!reload) soundInit(name);  // at once, mid-file
  }
  void partCount(int count) {
    dispatcher.parts.clear();
    dispatcher.parts.reserve(static_cast<std::size_t>(count));
  }

  void part(int, const PartRecord& r) {
    auto created = std::make_unique<Part>();
    currentPart = created.get();
    dispatcher.parts.push_back(std::move(created));
    copyName(currentPart->name, keptText(r.name).c_str());
    currentPart->pos = static_cast<float>(r.pos);
    currentPart->start = static_cast<float>(r.start);
    currentPart->length = static_cast<float>(r.length);
    currentPart->track = r.track;
    currentPart->speed = static_cast<float>(r.speed);
  }

  void callScene(const std::string& stored) {
    auto created = std::make_unique<FunctionCall>();
    call = created.get();
    currentPart->calls.push_back(std::move(created));
    call->scene = dispatcher.getSceneByName(keptText(stored).c_str());
  }

  void callFunction(const std::string& stored) {
    copyName(call->name, keptText(stored).c_str());
    call->function = dispatcher.getFunctionByName(call->scene, call->name);
  }

  // As the scene registered it; -1 for a function registered without a count (in tests).
  int parametersRead() const { return call->scene->parameterCount(call->name); }

  void parameter(const ParameterRecord& r) {
    auto created = std::make_unique<Parameter>();
    fillParameter(*created, r);
    call->parameters.push_back(std::move(created));
  }

  void endParts(std::size_t) {}
};

void readProject(PartDispatcher& dispatcher, const char* fileName, bool reload) {
  dispatcher.projectFile = pakOpen(fileName, "rb");
  if (dispatcher.projectFile == -1) demoError("Project file %s not found!", fileName);
  // Through the file layer, so it may be a loose file or an archive entry.
  const std::vector<std::uint8_t> bytes = pakReadAll(dispatcher.projectFile);
  ByteCursor in{bytes.data(), bytes.size(), 0};
  PlayerSink sink{dispatcher, reload};
  ProjectReader<PlayerSink> reader(in, sink);
  reader.read(fileName);
  dispatcher.ticks = reader.header().ticks;
  dispatcher.cursor = 0;
  pakClose(dispatcher.projectFile);
  dispatcher.projectFile = -1;
}

}  // namespace

void PartDispatcher::loadProject(const char* fileName) {
  progress("Loading project");
  readProject(*this, fileName, false);
}

void PartDispatcher::reloadProject(const char* fileName) { readProject(*this, fileName, true); }
