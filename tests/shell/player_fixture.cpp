#include "tests/shell/player_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>

#include "scenes/scene_helper_textures.h"
#include "tests/support/lab_scenes.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scene_files.h"  // the ASE writer

namespace {

void writePicture(std::string name) {
  // The first five characters are replaced unseen, so each name must start with a folder prefix of
  // that length: "data\crow" becomes "data/crow". The parameter is a copy, which leaves the
  // caller's table untouched.
  name.replace(0, 5, "data/");  // "data\"
  writeFile(name + ".bmp", bmp24(TestImage(4, 4, Rgb{0, 128, 255})));
}

// The smallest file SceneIntroBox builds from: the objects it looks up, and no more.
std::string smallestIntroBox() {
  AseScene scene;
  for (const char* name : {"top", "lock"}) scene.meshes.push_back(aseBox(name, 1, 1, 1));
  AseMesh carrier;
  carrier.name = "dummy01";
  carrier.helper = true;
  scene.meshes.push_back(carrier);
  for (const char* name :
       {"Omni01", "BlueParticle", "GreenParticle", "WhiteParticle", "omni02", "omni49"}) {
    AseLight& light = scene.lights.emplace_back();
    light.name = name;
  }
  return aseText(scene);
}

// The smallest file a layer scene builds from: a camera, and the first light (named as the
// particle cloud looks it up) or the first mesh that its code adjusts.
std::string smallestLayerScene(bool light, bool mesh) {
  // The two flags are independent: the wobbel file gets both a light and a mesh, the others one of
  // them.
  AseScene scene;
  scene.cameras.emplace_back();
  if (light) scene.lights.emplace_back().name = "omni01";
  if (mesh) scene.meshes.push_back(aseBox("Box01", 1, 1, 1));
  return aseText(scene);
}

// The smallest file SceneWater builds from: its named meshes (the water with vertices to span
// its grid), helpers and lights, and a camera.
std::string smallestWater() {
  AseScene scene;
  for (const char* name : {"Water", "WaterAlien", "LightPlane", "RayBlue"})
    scene.meshes.push_back(aseBox(name, 1, 1, 1));
  for (const char* name : {"Dummy01", "Dummy02", "Dummy03", "Dummy04"}) {
    AseMesh& dummy = scene.meshes.emplace_back();
    dummy.name = name;
    dummy.helper = true;
  }
  for (const char* name : {"BlackParticle", "WhiteParticle", "RayParticle", "RayLight", "Omni01"})
    scene.lights.push_back(aseOmni(name, {}, {1, 1, 1}));
  scene.cameras.emplace_back();
  return aseText(scene);
}

// The smallest file SceneSkull builds from: its named meshes, three lights before the spark
// light and the particles' shapes, and a camera.
std::string smallestSkull() {
  AseScene scene;
  for (const char* name : {"rock", "spear01", "spear02", "spear03", "spear04", "spear05", "spear06",
                           "crow01", "crow02", "crow03", "spark01", "spark02", "spark03", "spark04",
                           "spark05", "spark06", "laser01", "laser02", "clouds01", "clouds02"})
    scene.meshes.push_back(aseBox(name, 1, 1, 1));
  for (const char* name : {"Key1", "Key2", "Key3", "SparkLight", "fire01", "fire02", "fire03",
                           "fire04", "smoke01", "smoke02", "smoke03", "smoke04"})
    scene.lights.push_back(aseOmni(name, {}, {1, 1, 1}, false));
  scene.cameras.emplace_back();
  return aseText(scene);
}

// What the catalog's scenes load while they are constructed.
void writeSceneData() {
  for (const char* logo : kSceneHelperLogoTextures) writePicture(logo);
  for (const auto& pair : kSceneHelperWordTextures) {
    writePicture(pair[0]);
    writePicture(pair[1]);
  }
  writeFile("data/intro_box.ase", smallestIntroBox());
  writeFile("data/water_alien.ase", smallestWater());
  writeFile("data/skull.ase", smallestSkull());
  for (const char* picture : {"data\\crow", "data\\skullbot", "data\\skullnorth", "data\\skullwest",
                              "data\\skullsouth", "data\\skulleast"})
    writePicture(picture);
  writePicture("data\\copperbar");
  writeLabScenes();
  writeFile("data/layer_particles.ase", smallestLayerScene(true, false));
  writeFile("data/layer_wide.ase", smallestLayerScene(false, true));
  writeFile("data/layer_rot_cubes.ase", smallestLayerScene(true, false));
  writeFile("data/wobbel.ase", smallestLayerScene(true, true));
  writeFile("data/layer_rays.ase", smallestLayerScene(false, true));
  writePicture("data\\envmapspace");
  writePicture("data\\ray_cone");
}

}  // namespace

void PlayerTest::SetUp() {
  // The base class goes first, because the steps below write to relative paths.
  ScratchDirTest::SetUp();
  const std::string build = std::string(ZUN_BINARY_DIR) + "/zuntool kvp build " +
                            ZUN_SOURCE_DIR + "/tests/fixtures/minimal_show.json test.kvp";
  // A failed build ends SetUp here, before the scene data is written.
  ASSERT_EQ(std::system(build.c_str()), 0);
  writeSceneData();
}

void PlayerTest::buildProject(const std::string& json) {
  writeFile(dir / "show.json", json);
  const std::string build = std::string(ZUN_BINARY_DIR) + "/zuntool kvp build " +
                            (dir / "show.json").string() + " " + (dir / "test.kvp").string();
  // A failed assertion leaves only this helper; the calling test carries on unless it checks for
  // the failure.
  ASSERT_EQ(std::system(build.c_str()), 0);
}

// Numbering starts at 1: a count of 3 writes light1.bmp to light3.bmp.
void PlayerTest::writeLights(int count) {
  for (int i = 1; i <= count; ++i)
    writeFile("data/light" + std::to_string(i) + ".bmp", bmp24(TestImage(4, 4, Rgb{255, 200, 0})));
}

// The options are pasted into a shell command, so the shell splits them at spaces and interprets
// quotes.
int PlayerTest::play(const std::string& options) {
  const std::string command = zunPath() +
                              " --batch --windowed --mode 640x480:32 --frames 3 --data " +
                              dir.string() + " " + options + " 2>" + (dir / "stderr.txt").string();
  const int status = std::system(command.c_str());
  errors = readFile(dir / "stderr.txt");
  // std::system returns a wait status, not an exit code; -1 stands for anything but a normal exit.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// All strings and the argument array are built before the fork, since allocating memory in the
// child is not async-signal-safe.
pid_t PlayerTest::startPlayer(const std::vector<std::string>& arguments) {
  const std::string out = (dir / "player.out").string();
  const std::string err = (dir / "player.err").string();
  const std::string zun = zunPath();
  std::vector<char*> argv;
  // argv takes pointers to writable characters, which a string literal does not offer.
  static char name[] = "zun";
  argv.push_back(name);
  // These pointers borrow the caller's strings, which stay alive until the exec copies them.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only async-signal-safe calls from here to exec.
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Truncating means that each start discards the output of the run before it.
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(outFd, 1);
  dup2(errFd, 2);
  // _exit skips the exit handlers and stdio buffers inherited from the test program, which could
  // otherwise print its pending output twice. Code 126 marks a failed change of directory, 127 a
  // failed exec.
  if (chdir(dir.c_str()) != 0) _exit(126);
  execv(zun.c_str(), argv.data());
  _exit(127);
}

// Polls about every 20 ms on a clock that changes to the system time do not affect. A timeout and
// a death by signal both give -1.
int PlayerTest::waitPlayer(pid_t pid, int timeoutMs) {
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - started < std::chrono::milliseconds(timeoutMs))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    kill(pid, SIGKILL);
    // This wait blocks, so the killed process is collected and does not remain as a zombie.
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Holds the output of startPlayer's process, complete once waitPlayer has returned; play writes
// its errors to a different file.
std::string PlayerTest::playerOutput() const { return readFile(dir / "player.out"); }
std::string PlayerTest::playerErrors() const { return readFile(dir / "player.err"); }
