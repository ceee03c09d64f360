#pragma once
// The player end to end: a scratch data root with the smallest show it loads (the project from
// tests/fixtures/minimal_show.json, what each scene loads, the seven lights), and runs of the
// real zun on it, in the foreground or in the background for keys sent through the X server.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

class PlayerTest : public ScratchDirTest {
 protected:
  void SetUp() override;

  // Compiles a project from its JSON text into test.kvp with zuntool.
  void buildProject(const std::string& json);
  void writeLights(int count = 7);

  // Runs the player in batch mode, windowed at 640x480 for 3 frames, on the scratch folder,
  // with further options; the exit status, stderr in `errors`.
  int play(const std::string& options);

  // Starts zun with exactly these arguments on the scratch folder (stdout and stderr to
  // files there); waitPlayer gives its exit status, or -1 after killing it when it did not end
  // within the time.
  pid_t startPlayer(const std::vector<std::string>& arguments);
  int waitPlayer(pid_t pid, int timeoutMs);
  std::string playerOutput() const;  // stdout of the last started player
  std::string playerErrors() const;  // its stderr

  std::string errors;
};

inline std::string zunPath() { return std::string(ZUN_BINARY_DIR) + "/zun"; }
