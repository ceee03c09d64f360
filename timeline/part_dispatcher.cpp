#include "timeline/part_dispatcher.h"

#include <cstring>

#include "base/quit_flag.h"
#include "base/report.h"

Part::~Part() {
  demoLog("  destroying part %s\n", name);
  for (auto& call : calls) call.reset();
}

void Part::run(float t) {
  if (t < pos || t >= pos + length) return;
  const float localTime = (t - pos) * speed + start;
  const float fraction = (t - pos) / length;
  for (auto& call : calls) call->call(localTime, fraction);
}

PartDispatcher::~PartDispatcher() {
  demoLog("destroying part dispatcher\n");
  for (int i = 0; i < sceneCount; ++i) {
    sceneDestroyers[i](scenes[i]);
    scenes[i] = nullptr;
  }
  sceneCount = 0;
  for (auto& part : parts) part.reset();
}

void PartDispatcher::addScene(Scene* scene, SceneDestroyer destroy) {
  if (sceneCount >= kMaxScenes) demoError("sCount exceeds 40 in PartDispatcher!");
  scenes[sceneCount] = scene;
  sceneDestroyers[sceneCount] = destroy;
  for (int i = 0; i < sceneCount; ++i)
    if (std::strcmp(scenes[i]->name, scene->name) == 0)
      demoError("Duplicated scene name %s", scene->name);
  ++sceneCount;
}

Scene* PartDispatcher::getSceneByName(const char* name) const {
  Scene* found = nullptr;
  for (int i = 0; i < sceneCount; ++i)
    if (std::strcmp(scenes[i]->name, name) == 0) found = scenes[i];
  if (!found) demoError("Scene %s not found", name);
  return found;
}

SceneFunction PartDispatcher::getFunctionByName(Scene* scene, const char* name) const {
  if (!scene) demoError("getFunctionByName scene==NULL");
  SceneFunction function = scene->findFunction(name);
  if (!function) demoError("function %s not found", name);
  return function;
}

void PartDispatcher::runPartsBeforeStart() {
  if (startTime >= totalTime) demoError("Starting after end!");
  catchUpTo(startTime);
}

void PartDispatcher::catchUpTo(float t) {
  cursor = 0;
  // Brings state-setting functions where a show played from 0 would have left them.
  for (auto& part : parts)
    if (part->pos + part->length <= t) part->run(part->pos + part->length / 2.0f);
}

namespace {

// Bubble sort: stable, so equal tracks keep file order; at most 16 entries.
void orderByTrack(const std::vector<std::unique_ptr<Part>>& parts, int* active, int count) {
  for (int k = count - 1; k >= 1; --k)
    for (int j = 0; j < k; ++j)
      if (parts[active[j]]->track > parts[active[j + 1]]->track) {
        const int swap = active[j];
        active[j] = active[j + 1];
        active[j + 1] = swap;
      }
}

}  // namespace

void PartDispatcher::runParts(float t) {
  if (t >= totalTime) setQuitFlag(1);
  const int n = static_cast<int>(parts.size());
  while (cursor < n && parts[cursor]->pos + parts[cursor]->length <= t) ++cursor;

  int active[kMaxActiveParts];
  int count = 0;
  // The walk stops at the first part not yet begun: the list must be sorted by pos.
  for (int i = cursor; i < n && parts[i]->pos <= t; ++i)
    if (t < parts[i]->pos + parts[i]->length && count < kMaxActiveParts) active[count++] = i;

  orderByTrack(parts, active, count);
  for (int i = 0; i < count; ++i) {
    if (observer) observer(active[i], true);
    parts[active[i]]->run(t);
    if (observer) observer(active[i], false);
  }
}

int findOverloadedPart(const PartSpan* spans, std::size_t count, float startTime) {
  // The active set only grows when t passes a pos, so the pos values (from the start time on)
  // are the times to look at. The cursor at t is the first part that has not ended by t.
  const int n = static_cast<int>(count);
  for (int e = 0; e < n; ++e) {
    const float t = spans[e].pos > startTime ? spans[e].pos : startTime;
    int cursor = 0;
    while (cursor < n && spans[cursor].pos + spans[cursor].length <= t) ++cursor;
    int active = 0;
    for (int i = cursor; i < n && spans[i].pos <= t; ++i)
      if (t < spans[i].pos + spans[i].length && ++active > kMaxActiveParts) return i;
  }
  return -1;
}
