#pragma once
// Helpers shared by the test programs: a scratch folder per test, small files, a GL context.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/display_hold.h"

// Runs each test inside a new empty folder, removed afterwards, and resets the reporting state
// with batch mode on, so fatal errors print to stderr and never open a box.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir;

 private:
  std::filesystem::path previous;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

// Opens a GLUT window of the given size with the program's initial state (needs a display).
void openTestWindow(int width = 64, int height = 64);

// The X window title of the current GL drawable; empty when there is none.
std::string currentWindowTitle();

