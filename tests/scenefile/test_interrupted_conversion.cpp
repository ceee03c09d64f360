// A player killed at any moment of its first start (text to twin) leaves files from which
// every later start loads the right scene: the twin is either the old one or complete.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "scenefile/command_stream.h"
#include "scenefile/scene_loader.h"
#include "tests/support/scene_files.h"
#include "texture/texture.h"

namespace fs = std::filesystem;

namespace {

using InterruptedConversionTest = SceneFileTest;

// Plays one start of the player in a child process and returns its id; the caller must wait for
// it.
pid_t startLoad() {
  const pid_t pid = fork();
  if (pid == 0) {
    // The fork copies the parent's loader and texture state, which a newly started player would
    // not have.
    sceneFileReset();
    textureManagerReset();
    loadScene("data\\big");
    // Leaves without running destructors or exit handlers, which belong to the test process.
    _exit(0);
  }
  return pid;
}

// A scene whose conversion takes some milliseconds.
AseScene bigScene() {
  AseScene scene = richScene();
  for (int i = 0; i < 3; ++i)
    scene.meshes.push_back(aseSphere("Sphere" + std::to_string(i), 10, 30, 40, {30.0f * i, 0, 0}));
  return scene;
}

TEST_F(InterruptedConversionTest, AKilledFirstStartLeavesFilesThatLoadTheRightScene) {
  AseScene older = bigScene();
  older.comment = "an older export";
  writeAseFile(older, "data/big.ase");
  loadScene("data\\big");
  const std::string olderTwin = readFile("data/big.kv3");
  const AseScene scene = bigScene();
  writeAseFile(scene, "data/big.ase");
  auto reference = std::make_unique<Scene>();
  reference->setName("SceneTest");
  loadSceneText("data\\big.ase", reference.get());

  fs::remove("data/big.kv3");
  const auto began = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(startLoad(), &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - began).count();

  // The kill comes at a random moment of the load's time. A load that ended before its kill
  // (the machine sped up since the first load was timed) shortens that time to the moment.
  std::mt19937 random(13);
  long loadTime = whole;
  int kills = 0;
  for (int round = 0; kills < 24 && round < 400; ++round) {
    if (round % 2) writeFile("data/big.kv3", olderTwin);  // a re-export over an old twin
    else fs::remove("data/big.kv3");                        // a first start
    const long moment = std::uniform_int_distribution<long>(0, loadTime)(random);
    const pid_t child = startLoad();
    usleep(static_cast<useconds_t>(moment));
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
      ++kills;
    else
      loadTime = std::max(moment, 1L);

    if (fs::exists("data/big.kv3") && readFile("data/big.kv3") != olderTwin) {
      const auto stream = twinStream("data\\big.kv3");
      std::string failure;
      EXPECT_TRUE(checkCommandStream(stream.data(), stream.size(), failure)) << failure;
      EXPECT_EQ(chooseSceneForm("data\\big").form, SceneForm::twin);
    }
    sceneFileReset();
    textureManagerReset();
    auto loaded = loadScene("data\\big");
    expectSameScene(*reference, *loaded);
    if (::testing::Test::HasFailure()) FAIL() << "after kill " << kills << ", round " << round;
  }
  EXPECT_GE(kills, 20);
}

}  // namespace
