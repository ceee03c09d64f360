// cmake --install into a scratch prefix: what lands where, and the installed programs at work.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the line through the shell, so redirections and cd work in it. The result is the exit code,
// 0 to 255, or -1 when the shell did not exit normally, which no expected code can equal.
int run(const std::string& commandLine) {
  const int status = std::system(commandLine.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstallTest : public ScratchDirTest {
 protected:
  // Each test gets its own fresh install. The base set-up goes first because prefix is built on
  // dir; a failed install is a fatal failure, so gtest skips the test body.
  void SetUp() override {
    ScratchDirTest::SetUp();
    prefix = dir / "prefix";
    ASSERT_EQ(run(std::string(ZUN_CMAKE_COMMAND) + " --install " + ZUN_BINARY_DIR +
                  " --prefix " + prefix.string() + " >install.txt 2>&1"),
              0)
        << readFile("install.txt");
  }
  fs::path prefix;
};

}  // namespace

TEST_F(InstallTest, PutsProgramsShowDocsManPagesAndTheDesktopEntryInPlace) {
  for (const char* path :
       {"bin/zun", "bin/zuntool", "bin/zungen", "share/zun/zun.pak", "share/zun/content/show.json",
        "share/doc/zun/README.md", "share/doc/zun/docs/zungen.md", "share/man/man1/zun.1",
        "share/man/man1/zuntool.1", "share/man/man1/zungen.1",
        "share/applications/zun.desktop"})
    EXPECT_TRUE(fs::is_regular_file(prefix / path)) << path;
  EXPECT_EQ(readFile(prefix / "share/zun/zun.pak"),
            readFile(fs::path(ZUN_BINARY_DIR) / "show/zun.pak"));
  // -M limits man to the installed tree, so a zun page already on the machine cannot answer the
  // lookup.
  const std::string man = "man -M " + (prefix / "share/man").string();
  ASSERT_EQ(run(man + " -w zun >where.txt"), 0);
  EXPECT_EQ(readFile("where.txt"), (prefix / "share/man/man1/zun.1").string() + "\n");
  // The fixed width keeps line wrapping the same on each terminal, and cat stands in for a pager
  // that would wait for a key.
  ASSERT_EQ(run("MANWIDTH=80 " + man + " -P cat zun >page.txt 2>&1"), 0) << readFile("page.txt");
  const std::string page = readFile("page.txt");
  for (const char* text : {"--dev", "--start T", "Shift+Left", "F5", "PREFIX/share/zun"})
    EXPECT_NE(page.find(text), std::string::npos) << text << " in\n" << page;
  // The newlines on both sides make this match a whole line, not a part of a longer Exec entry.
  EXPECT_NE(readFile(prefix / "share/applications/zun.desktop").find("\nExec=zun\n"),
            std::string::npos);
}

TEST_F(InstallTest, AnInstalledZunOutsideAShowFolderPlaysTheInstalledShow) {
  fs::create_directory("elsewhere");
  // The cd affects only the shell that run() starts. The test stays in its scratch folder, so
  // ../err.txt is the err.txt read below.
  const std::string zun = "cd elsewhere && " + (prefix / "bin/zun").string() +
                          " --batch --windowed --no-sound --mode 640x480:32 --frames 5";
  EXPECT_EQ(run(zun + " 2>../err.txt"), 0) << readFile("err.txt");
  EXPECT_TRUE(fs::is_empty("elsewhere")) << "the player wrote into the working directory";

  // The working directory wins when it holds a show, even one without the first texture that
  // the installed show has.
  writeFile("elsewhere/test.kvp", "0.17\n");
  EXPECT_EQ(run(zun + " 2>../err.txt"), 255);
  EXPECT_EQ(readFile("err.txt"), "Error: Texture data\\zun01.bmp not found\n");
}

TEST_F(InstallTest, AnInstalledZungenWritesTheSameShowFromTheInstalledTimeline) {
  ASSERT_EQ(run((prefix / "bin/zungen").string() + " show >gen.txt 2>&1"), 0)
      << readFile("gen.txt");
  // Compared inside EXPECT_TRUE so that a mismatch does not print both packs.
  EXPECT_TRUE(readFile("show/zun.pak") == readFile(fs::path(ZUN_BINARY_DIR) / "show/zun.pak"));
}
