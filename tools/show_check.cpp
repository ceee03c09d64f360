// The show checks of zuntool (see show_check.h). Sections: [calls]  [parameter reach]
// [scene data]

#include "tools/show_check.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "base/report.h"
#include "scene/scene.h"
#include "scenefile/scene_loader.h"
#include "timeline/parameter.h"

// ---- [calls] ----------------------------------------------------------------------------------

int checkProjectCalls(const ProjectRecord& project, const char* projectName,
                      const SceneTable* const* catalog, std::FILE* out) {
  int problems = 0;
  if (static_cast<float>(project.startTime) >= static_cast<float>(project.totalTime)) {
    std::fprintf(out, "%s: header: start time %f is not before total time %f\n", projectName,
                 project.startTime, project.totalTime);
    ++problems;
  }
  for (std::size_t i = 0; i < project.parts.size(); ++i) {
    const PartRecord& part = project.parts[i];
    for (std::size_t c = 0; c < part.calls.size(); ++c) {
      const CallRecord& call = part.calls[c];
      const std::string scene = keptText(call.scene);
      const std::string function = keptText(call.function);
      char where[512];
      std::snprintf(where, sizeof where, "%s: part %zu \"%s\", call %zu", projectName, i + 1,
                    keptText(part.name).c_str(), c + 1);
      const std::string problem = checkSceneCall(catalog, scene.c_str(), function.c_str(),
                                                 static_cast<int>(call.parameters.size()));
      if (!problem.empty()) {
        std::fprintf(out, "%s: %s\n", where, problem.c_str());
        ++problems;
      }
      for (std::size_t p = 0; p < call.parameters.size(); ++p)
        if (call.parameters[p].type == kParameterSpline && call.parameters[p].dots.empty()) {
          std::fprintf(out, "%s, parameter %zu \"%s\": spline without dots\n", where, p + 1,
                       keptText(call.parameters[p].name).c_str());
          ++problems;
        }
    }
  }
  return problems;
}

// ---- [parameter reach] ------------------------------------------------------------------------

namespace {

constexpr int kDenseSamples = 4096;   // between the dots of a spline, and along a sine
constexpr int kSinePeaks = 4;         // a maximum and a minimum twice over cover every value
constexpr double kPi = 3.1415926536;  // as the timeline's sine

// A part runs while its fraction is below 1; the last fraction a frame can meet is the last
// float below it.
const float kLastFraction = std::nextafter(1.0f, 0.0f);

void addFraction(std::vector<float>& fractions, double f) {
  const auto near = static_cast<float>(f);
  for (float g : {std::nextafter(near, 0.0f), near, std::nextafter(near, 1.0f)})
    if (g >= 0.0f && g <= kLastFraction) fractions.push_back(g);
}

// Where sin(f * 2 pi period + phase) peaks for f in [0, 1): the first few of them.
void addSinePeaks(std::vector<float>& fractions, const ParameterRecord& r) {
  const auto period = static_cast<double>(static_cast<float>(r.sinPeriod));
  if (period == 0.0) return;
  const double phase = static_cast<float>(r.sinPhase) / 180.0 * kPi;
  const double from = std::fmin(phase, phase + 2.0 * kPi * period);
  const double to = std::fmax(phase, phase + 2.0 * kPi * period);
  double k = std::ceil((from - kPi / 2.0) / kPi);
  for (int n = 0; n < kSinePeaks && kPi / 2.0 + k * kPi <= to; ++n, k += 1.0)
    addFraction(fractions, (kPi / 2.0 + k * kPi - phase) / (2.0 * kPi * period));
}

}  // namespace

ParameterReach parameterReach(const ParameterRecord& record) {
  ParameterReach reach;
  if (record.type == kParameterString) return reach;
  if (record.type != kParameterConstant && record.type != kParameterSine && record.dots.empty())
    return reach;  // the reader refuses such a curve, the timeline cannot evaluate such a spline
  Parameter parameter;
  fillParameter(parameter, record);
  std::vector<float> fractions = {0.0f, kLastFraction};
  for (const DotRecord& dot : record.dots) addFraction(fractions, dot.x);
  if (record.type == kParameterSpline || record.type == kParameterSine)
    for (int k = 1; k < kDenseSamples; ++k)
      fractions.push_back(static_cast<float>(k) / kDenseSamples);
  if (record.type == kParameterSine) addSinePeaks(fractions, record);
  reach.numeric = true;
  reach.low = reach.high = *static_cast<const float*>(parameter.evaluate(0.0f));
  for (float f : fractions) {
    const float value = *static_cast<const float*>(parameter.evaluate(f));
    reach.low = std::fmin(reach.low, value);
    reach.high = std::fmax(reach.high, value);
  }
  return reach;
}

// ---- [scene data] -----------------------------------------------------------------------------

namespace {

// The current child's place in the report: a fatal message of the loader becomes its line.
struct ChildReport {
  std::FILE* out = nullptr;
  std::string where;  // "PROJECT: SCENE: FILE"
};

ChildReport childReport;

void reportLoadFailure(ReportKind kind, const char* text) {
  auto& c = childReport;
  std::fprintf(c.out, "%s %s: %s\n", c.where.c_str(),
               kind == ReportKind::error ? "cannot be loaded" : "loads with a warning", text);
  std::fflush(c.out);
}

int countOf(const auto& list) { return list ? static_cast<int>(list->size()) : 0; }

// The viewer index the player takes from a parameter value: truncated toward zero.
long long viewerIndex(float value) {
  const double v = std::trunc(static_cast<double>(value));
  if (!(v > -1e15)) return -1000000000000000LL;
  return v < 1e15 ? static_cast<long long>(v) : 1000000000000000LL;
}

int checkObjects(const Scene& scene, const SceneTable& table, const std::string& where,
                 std::FILE* out) {
  int problems = 0;
  for (const char* name : table.needs.objects)
    if (!scene.lookUpObject(name)) {
      std::fprintf(out, "%s holds no object \"%s\"\n", where.c_str(), name);
      ++problems;
    }
  const struct {
    const char* kind;
    int held, taken;
  } counts[] = {{"viewers", countOf(scene.viewers), table.needs.viewers},
                {"lights", countOf(scene.lights), table.needs.lights},
                {"meshes", countOf(scene.meshes), table.needs.meshes}};
  for (const auto& c : counts)
    if (c.held < c.taken) {
      std::fprintf(out, "%s holds %d %s, the scene takes %d\n", where.c_str(), c.held, c.kind,
                   c.taken);
      ++problems;
    }
  return problems;
}

// Every call of the project to this scene whose function selects a viewer by a parameter.
int checkViewerCalls(const ProjectRecord& project, const char* projectName, const SceneTable& table,
                     int viewers, std::FILE* out) {
  int problems = 0;
  for (std::size_t i = 0; i < project.parts.size(); ++i) {
    const PartRecord& part = project.parts[i];
    for (std::size_t c = 0; c < part.calls.size(); ++c) {
      const CallRecord& call = part.calls[c];
      if (keptText(call.scene) != table.sceneName) continue;
      const std::string function = keptText(call.function);
      const SceneFunctionEntry* entry = findSceneFunction(table, function.c_str());
      if (!entry || entry->viewerParameter < 0) continue;
      const auto index = static_cast<std::size_t>(entry->viewerParameter);
      if (index >= call.parameters.size()) continue;  // a call the project check refuses
      const ParameterRecord& parameter = call.parameters[index];
      char where[512];
      std::snprintf(where, sizeof where,
                    "%s: part %zu \"%s\", call %zu: %s.%s parameter %zu \"%s\"", projectName, i + 1,
                    keptText(part.name).c_str(), c + 1, table.sceneName, function.c_str(),
                    index + 1, keptText(parameter.name).c_str());
      const ParameterReach reach = parameterReach(parameter);
      if (!reach.numeric) {
        if (parameter.type == kParameterString) {
          std::fprintf(out, "%s: a viewer index cannot be a string\n", where);
          ++problems;
        }
        continue;
      }
      for (long long selected : {viewerIndex(reach.low), viewerIndex(reach.high)})
        if (selected < 0 || selected >= viewers) {
          std::fprintf(out, "%s (%g to %g) can select viewer %lld, but %s holds %d viewers\n",
                       where, static_cast<double>(reach.low), static_cast<double>(reach.high),
                       selected, table.needs.sceneFile, viewers);
          ++problems;
          break;
        }
    }
  }
  return problems;
}

// The child's work: load the file as the player would, then look at what it holds. Returns the
// number of problems; a load that fails ends the child through the report box.
int checkLoadedScene(const ProjectRecord& project, const char* projectName, const SceneTable& table,
                     SceneForm form, std::FILE* out) {
  pakExit();  // a file layer of its own: the parent's shares the archive's file offset
  pakInit("zun.pak");
  setBatchMode(false);
  setReportBox(reportLoadFailure);
  const std::string base = table.needs.sceneFile;
  Scene scene;
  scene.setName(table.sceneName);
  if (form == SceneForm::twin)
    loadSceneTwin((base + ".kv3").c_str(), &scene);
  else
    loadSceneText((base + ".ase").c_str(), &scene);  // no twin: the check writes nothing
  return checkObjects(scene, table, childReport.where, out) +
         checkViewerCalls(project, projectName, table, countOf(scene.viewers), out);
}

int checkSceneFile(const ProjectRecord& project, const char* projectName, const SceneTable& table,
                   std::FILE* out) {
  const std::string where =
      std::string(projectName) + ": " + table.sceneName + ": " + table.needs.sceneFile;
  const SceneFormChoice choice = chooseSceneForm(table.needs.sceneFile);
  if (choice.form == SceneForm::none) {
    std::fprintf(out, "%s: %s\n", where.c_str(), choice.reason.c_str());
    return 1;
  }
  std::fflush(out);
  const pid_t child = fork();
  if (child == 0) {
    // The loader's messages reach `out` through the report box; its copies on stderr would
    // only say them twice.
    if (std::FILE* silent = std::freopen("/dev/null", "w", stderr)) (void)silent;
    childReport = {out, where};
    const int problems = checkLoadedScene(project, projectName, table, choice.form, out);
    std::fflush(out);
    _exit(problems < kErrorExitCode ? problems : kErrorExitCode - 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    std::fprintf(out, "%s: the check of this file did not finish\n", where.c_str());
    return 1;
  }
  const int code = WEXITSTATUS(status);
  return code == kErrorExitCode ? 1 : code;
}

}  // namespace

int checkSceneData(const ProjectRecord& project, const char* projectName,
                   const SceneTable* const* catalog, std::FILE* out) {
  int problems = 0;
  for (; *catalog; ++catalog)
    if ((*catalog)->needs.sceneFile)
      problems += checkSceneFile(project, projectName, **catalog, out);
  return problems;
}
