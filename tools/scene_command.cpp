// zuntool scene: what the player makes of a 3D scene file, read from the data root in the
// working directory with the player's own loader. info tells which form would be read and
// why, and lists what it holds; convert writes the twin; dump prints a twin's commands.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/pak.h"
#include "assets/zip_stream.h"
#include "base/report.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "scenefile/command_stream.h"
#include "scenefile/scene_loader.h"
#include "texture/texture.h"
#include "tools/commands.h"

namespace {

// Picks a worker by the first argument and runs it in a forked child, whose exit code becomes the
// command's status. info asks chooseSceneForm which file to load, fills a Scene and passes it to
// the mesh, light and camera printers, which share the track helpers. convert loads the text form
// with a twin path and then reads the result back, while dump builds no Scene and goes through the
// command stream alone. The workers return 0 or 1; status 2 is kept for wrong usage.
const char kUsage[] =
    "usage: zuntool scene info NAME       which form the player reads, and what it holds\n"
    "       zuntool scene convert NAME    write NAME.kv3 from NAME.ase\n"
    "       zuntool scene dump NAME.kv3   the twin's commands as text\n"
    "  NAME: the scene's base name, such as data\\demo (run in a data root)\n";

// The base name without an extension the user may have typed.
std::string baseNameOf(const char* name) {
  std::string base = name;
  // The size test comes first because size() - 4 would wrap on a shorter name. The loop goes on
  // after a match, so "demo.kv3.ase" loses .ase, then .kv3, and ends as "demo", but "demo.ase.kv3"
  // ends as "demo.ase". Mixed case such as ".Ase" stays.
  for (const char* extension : {".ase", ".kv3", ".ASE", ".KV3"})
    if (base.size() > 4 && base.compare(base.size() - 4, 4, extension) == 0) base.resize(base.size() - 4);
  return base;
}

// The player's loader ends the process on bad input; it runs in a child so that the tool can
// turn that into its own exit status 1 (the message, with its file and line, is on stderr).
int guarded(int (*work)(const std::string&), const std::string& name) {
  // Output still buffered at the fork would be copied into the child and printed twice.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    setBatchMode(true);
    pakInit("zun.pak");
    const int result = work(name);
    // _exit does not flush stdio, so without this a report sent to a pipe or file would be lost.
    std::fflush(stdout);
    _exit(result);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 1;
  // A child ended by a signal has no exit status to read and counts as a failure.
  if (!WIFEXITED(status)) return 1;
  return WEXITSTATUS(status) == kErrorExitCode ? 1 : WEXITSTATUS(status);
}

const char* trackTypeName(std::uint8_t type) {
  static const char* const kNames[] = {"scale", "rotation", "position"};
  // The type itself is the index, so kNames must keep the order of the track constants. It is
  // unsigned and needs only the upper bound.
  return type <= kTrackPosition ? kNames[type] : "none";
}

void printTrack(const char* label, const Animation* track) {
  // An object without this track is an ordinary case and prints nothing.
  if (!track) return;
  std::printf("      %s track: %s, %d keys, %s, frames 0-%g\n", label, trackTypeName(track->type),
              track->count, track->smooth ? "smooth" : "linear", static_cast<double>(track->length));
}

void printTracks(const Object3D& object) {
  for (std::uint8_t t = 0; t <= kTrackPosition; ++t) printTrack("", object.track(t));
}

const char* parentName(const Object3D& object) { return object.parent ? object.parent->name : "-"; }

void printMeshes(const Scene& scene) {
  // The call takes no scene: the counts fit these meshes only because info prints straight after
  // its own load. Entry i is paired with mesh i.
  const std::vector<SceneMeshCounts> counts = lastSceneCounts();
  std::printf("meshes: %zu\n", scene.meshes->size());
  for (std::size_t i = 0; i < scene.meshes->size(); ++i) {
    const Mesh& m = *(*scene.meshes)[i];
    const bool helper = m.flags & kFlagHidden;
    std::printf("  %s \"%s\" parent %s%s\n", helper ? "helper" : "mesh", m.name, parentName(m),
                m.flags & kFlagSkeleton ? ", skeleton" : "");
    // The bound keeps a mesh without an entry in counts from reading past the end; it just goes
    // without this line.
    if (i < counts.size() && !helper)
      std::printf("      %d vertices, %d faces, %d texture vertices -> %zu vertices drawn\n",
                  counts[i].vertices, counts[i].faces, counts[i].textureVertices, m.vertices.size());
    // A negative texture index means no texture, so textureName is asked only from 0 up.
    if (!helper)
      std::printf("      material: texture %s%s%s, diffuse %.3g %.3g %.3g, opacity %.3g, "
                  "shininess %.3g\n",
                  m.texture >= 0 ? textureName(m.texture) : "none", m.sphereMap ? " (spherical)" : "",
                  m.twoSided ? ", two-sided" : "", static_cast<double>(m.diffuse[0]),
                  static_cast<double>(m.diffuse[1]), static_cast<double>(m.diffuse[2]),
                  static_cast<double>(m.opacity), static_cast<double>(m.shininess));
    printTracks(m);
  }
}

void printLights(const Scene& scene) {
  std::printf("lights: %zu\n", scene.lights->size());
  for (const LightPtr& light : *scene.lights) {
    const Light& l = *light;
    std::printf("  %s \"%s\" parent %s, %s, colour %.3g %.3g %.3g, intensity %.3g", l.spot ? "spot" : "omni",
                l.name, parentName(l), l.active ? "on" : "off", static_cast<double>(l.color[0]),
                static_cast<double>(l.color[1]), static_cast<double>(l.color[2]),
                static_cast<double>(l.intensity));
    if (l.spot) std::printf(", cone %.3g degrees", static_cast<double>(l.coneAngle));
    std::printf("\n");
    printTracks(l);
    // The label sets this track apart from the light's own, which printTracks lists with an empty
    // label.
    printTrack("target", l.targetTrack.get());
  }
}

void printCameras(const Scene& scene) {
  std::printf("cameras: %zu\n", scene.viewers->size());
  for (std::size_t i = 0; i < scene.viewers->size(); ++i) {
    const Viewer& v = *(*scene.viewers)[i];
    // Cameras are numbered from 0 in list order, the same count that show_check.cpp uses for
    // viewer indices.
    std::printf("  camera %zu at %.4g %.4g %.4g looking at %.4g %.4g %.4g, fov %.4g degrees, far %.4g\n", i,
                static_cast<double>(v.position.x), static_cast<double>(v.position.y),
                static_cast<double>(v.position.z), static_cast<double>(v.target.x),
                static_cast<double>(v.target.y), static_cast<double>(v.target.z),
                static_cast<double>(v.fov), static_cast<double>(v.farPlane));
    printTrack("position", v.positionTrack.get());
    printTrack("target", v.targetTrack.get());
  }
}

int info(const std::string& base) {
  const SceneFormChoice choice = chooseSceneForm(base.c_str());
  // Indexed by the enum's value, so the names must stay in the order of SceneForm.
  static const char* const kForms[] = {"text", "twin", "none"};
  std::printf("scene: %s\nform: %s (%s)\n", base.c_str(), kForms[static_cast<int>(choice.form)],
              choice.reason.c_str());
  if (choice.form == SceneForm::none) return 1;
  Scene scene;
  scene.setName(base.c_str());
  // With none already returned, the else can only mean text. That load gets no twin path, so info
  // writes no file.
  if (choice.form == SceneForm::twin) loadSceneTwin((base + ".kv3").c_str(), &scene);
  else loadSceneText((base + ".ase").c_str(), &scene);
  printMeshes(scene);
  printLights(scene);
  printCameras(scene);
  return 0;
}

int convert(const std::string& base) {
  Scene scene;
  scene.setName(base.c_str());
  const std::string twin = base + ".kv3";
  // The third argument makes the loader write the twin while it reads the text.
  loadSceneText((base + ".ase").c_str(), &scene, twin.c_str());
  std::vector<std::uint8_t> stream;
  std::string failure;
  // The load returns nothing that convert looks at, so the result is proved by reading it back:
  // the twin must unpack, and chooseSceneForm must now prefer it over the text.
  if (zipLoad(twin.c_str(), stream, failure) != ZipLoad::ok ||
      chooseSceneForm(base.c_str()).form != SceneForm::twin) {
    std::fprintf(stderr, "zuntool scene: cannot write %s\n", twin.c_str());
    return 1;
  }
  std::printf("wrote %s: %zu bytes of commands\n", twin.c_str(), stream.size());
  return 0;
}

int dump(const std::string& name) {
  std::vector<std::uint8_t> stream;
  std::string failure;
  const ZipLoad loaded = zipLoad(name.c_str(), stream, failure);
  // Only the missing case gets its words here; otherwise the message is what zipLoad or
  // checkCommandStream left in failure.
  if (loaded == ZipLoad::missing) failure = "not found";
  std::string text;
  // The && keeps the checker away from a stream that was not loaded.
  const bool ok = loaded == ZipLoad::ok && checkCommandStream(stream.data(), stream.size(), failure, &text);
  // Printed before the result is looked at, so text gathered ahead of a failure still comes out.
  std::fputs(text.c_str(), stdout);
  if (ok) return 0;
  std::fprintf(stderr, "zuntool scene: %s: %s\n", name.c_str(), failure.c_str());
  return 1;
}

}  // namespace

int runSceneCommand(int argc, char** argv) {
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!std::strcmp(argv[0], "info")) return guarded(info, baseNameOf(argv[1]));
  if (!std::strcmp(argv[0], "convert")) return guarded(convert, baseNameOf(argv[1]));
  // dump opens the file exactly as typed, while info and convert add the extension to the base
  // name themselves.
  if (!std::strcmp(argv[0], "dump")) return guarded(dump, argv[1]);
  std::fputs(kUsage, stderr);
  return 2;
}
