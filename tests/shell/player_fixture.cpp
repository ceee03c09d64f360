#include "tests/shell/player_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "scenes/scene_helper_textures.h"
#include "tests/support/picture_fixtures.h"

namespace {

// The 3D scenes' files as the build generated them (scene files, their textures and flares),
// without what the tests write or leave out themselves: the lights, the font, the music and
// SceneHelper's textures.
void copyGeneratedSceneData() {
  const std::filesystem::path show = std::filesystem::path(ZUN_BINARY_DIR) / "show" / "data";
  std::set<std::string> own;
  auto ownName = [&own](std::string name) { own.insert(name.substr(5)); };  // after "data\"
  for (const char* logo : kSceneHelperLogoTextures) ownName(logo);
  for (const auto& pair : kSceneHelperWordTextures) {
    ownName(pair[0]);
    ownName(pair[1]);
  }
  std::filesystem::create_directories("data");
  for (const auto& entry : std::filesystem::directory_iterator(show)) {
    const std::string stem = entry.path().stem().string();
    const std::string extension = entry.path().extension().string();
    const std::string base = stem.ends_with("_mask") ? stem.substr(0, stem.size() - 5) : stem;
    const bool light = base.size() == 6 && base.starts_with("light");
    if ((extension != ".ase" && extension != ".jpg") || light || own.count(base)) continue;
    std::filesystem::copy_file(entry.path(),
                               std::filesystem::path("data") / entry.path().filename());
  }
}

// What SceneHelper, the first scene, loads while it is constructed.
void writeSceneHelperTextures() {
  auto write = [](std::string name) {
    name.replace(0, 5, "data/");  // "data\"
    writeFile(name + ".bmp", bmp24(TestImage(4, 4, Rgb{0, 128, 255})));
  };
  for (const char* logo : kSceneHelperLogoTextures) write(logo);
  for (const auto& pair : kSceneHelperWordTextures) {
    write(pair[0]);
    write(pair[1]);
  }
}

}  // namespace

void PlayerTest::SetUp() {
  ScratchDirTest::SetUp();
  const std::string build = std::string(ZUN_BINARY_DIR) + "/zuntool kvp build " +
                            ZUN_SOURCE_DIR + "/tests/fixtures/minimal_show.json test.kvp";
  ASSERT_EQ(std::system(build.c_str()), 0);
  copyGeneratedSceneData();
  writeSceneHelperTextures();
}

void PlayerTest::buildProject(const std::string& json) {
  writeFile(dir / "show.json", json);
  const std::string build = std::string(ZUN_BINARY_DIR) + "/zuntool kvp build " +
                            (dir / "show.json").string() + " " + (dir / "test.kvp").string();
  ASSERT_EQ(std::system(build.c_str()), 0);
}

void PlayerTest::writeLights(int count) {
  for (int i = 1; i <= count; ++i)
    writeFile("data/light" + std::to_string(i) + ".bmp", bmp24(TestImage(4, 4, Rgb{255, 200, 0})));
}

int PlayerTest::play(const std::string& options) {
  const std::string command = zunPath() +
                              " --batch --windowed --mode 640x480:32 --frames 3 --data " +
                              dir.string() + " " + options + " 2>" + (dir / "stderr.txt").string();
  const int status = std::system(command.c_str());
  errors = readFile(dir / "stderr.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t PlayerTest::startPlayer(const std::vector<std::string>& arguments) {
  const std::string out = (dir / "player.out").string();
  const std::string err = (dir / "player.err").string();
  const std::string zun = zunPath();
  std::vector<char*> argv;
  static char name[] = "zun";
  argv.push_back(name);
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only async-signal-safe calls from here to exec.
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(outFd, 1);
  dup2(errFd, 2);
  if (chdir(dir.c_str()) != 0) _exit(126);
  execv(zun.c_str(), argv.data());
  _exit(127);
}

int PlayerTest::waitPlayer(pid_t pid, int timeoutMs) {
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - started < std::chrono::milliseconds(timeoutMs))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PlayerTest::playerOutput() const { return readFile(dir / "player.out"); }
std::string PlayerTest::playerErrors() const { return readFile(dir / "player.err"); }
