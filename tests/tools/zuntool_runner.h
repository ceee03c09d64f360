#pragma once
// Runs the built zuntool from a test's scratch folder.

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/test_support.h"

class ZuntoolTest : public ScratchDirTest {
 protected:
  // Runs zuntool in the scratch folder; the exit status, its standard output and error in output.
  int zuntool(const std::string& arguments) {
    const std::string command = std::string(ZUN_BINARY_DIR) + "/zuntool " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    output.clear();
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string output;
};
