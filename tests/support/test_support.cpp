/*
 * Gives a test an empty temporary folder as its current folder, along with small file helpers and
 * a GLUT window. Relative paths stay inside that folder until TearDown returns to the previous one
 * and deletes it.
 */
#include "tests/support/test_support.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "base/report.h"
#include "shell/window.h"

namespace fs = std::filesystem;

void ScratchDirTest::SetUp() {
  // A forked child of a process with a GL context hangs in exit(); re-executing is safe.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  reportReset();
  setBatchMode(true);
  previous = fs::current_path();
  char pattern[] = "/tmp/zuntest-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir = pattern;
  fs::current_path(dir);
}

void ScratchDirTest::TearDown() {
  fs::current_path(previous);
  // With an error code instead of an exception, a failed removal does not fail the test.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void writeFile(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// A missing file reads as an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void openTestWindow(int width, int height) {
  static int argc = 1;
  static char name[] = "";
  static char* argv[] = {name, nullptr};
  setBatchMode(true);
  // Must stay in scope until openWindow has returned.
  const DisplayHold hold = holdDisplay();
  ASSERT_NE(hold.display, nullptr) << "no X display";
  openWindow(width, height, 32, false, &argc, argv);
}
