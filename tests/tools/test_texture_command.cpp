/*
 * Checks what zuntool reports about a texture: the file chosen, its size, the size rule, the mask
 * and how the player would react. Each test writes small pictures into the scratch folder, runs
 * the command and compares its text and status. A picture that only draws a warning still gives
 * status 0, while one that would stop the show gives 1.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"
#include "tests/tools/zuntool_runner.h"

namespace {

using TextureCommandTest = ZuntoolTest;

}  // namespace

TEST_F(TextureCommandTest, ReportsTheFileItsSizeTheMaskAndThatThePlayerLoadsIt) {
  writeFile("data/flare.jpg", jpegBytes(TestImage(16, 8)));
  writeFile("data/flare_mask.jpg", jpegBytes(TestImage(16, 8)));
  // The BMP has another size than the JPEG, so the 16x8 below proves that the JPEG is preferred
  // when both exist. The name is asked for as Flare and reported in lower case.
  writeFile("data/flare.bmp", bmp24(TestImage(4, 4)));
  EXPECT_EQ(zuntool("texture info 'data\\Flare'"), 0) << output;
  EXPECT_EQ(output,
            "texture: data\\flare\n"
            "file: data\\flare.jpg (JPEG)\n"
            "size: 16x8, 24 bits per pixel\n"
            "size rule: passes (powers of two)\n"
            "mask: data\\flare_mask.jpg found, size matches\n"
            "log: mask file data\\flare_mask.jpg found, opening\n"
            "player: loads it\n");
}

TEST_F(TextureCommandTest, ReportsTheWarningAndTheStopsOfThePlayer) {
  // The file written is given apart from the texture asked for, so the row for data\none can write
  // a different file and leave its own texture missing.
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    int status;
    const char* expected;  // part of the output
  };
  const Case cases[] = {
      {"data\\odd", "data/odd.bmp", bmp24(TestImage(96, 64)), 0,
       "size rule: fails (not powers of two)\nmask: not looked for\n"
       "player: warning \"texture data\\odd.bmp isn't of correct size (96x64)\", then an empty "
       "texture\n"},
      {"data\\grey", "data/grey.jpg", jpegBytes(TestImage(8, 8), true), 0,
       "size: 8x8, 8 bits per pixel\n"},
      {"data\\deep", "data/deep.bmp", bmpBytes({4, 4, 32, 0, 0}, "", std::string(64, '\0')), 1,
       "player: error \"texture data\\deep.bmp has 32bpp, must be 8 or 24!\", the show stops\n"},
      {"data\\none", "data/other.bmp", bmp24(TestImage(2, 2)), 1,
       "file: data\\none.bmp (BMP), not found\n"},
      {"data\\cut", "data/cut.bmp", bmp24(TestImage(4, 4)).substr(0, 20), 1,
       "size: unknown (the header cannot be read)\nmask: not looked for\n"
       "player: error \"texture data\\cut.bmp ends inside its headers (20 bytes)\", the show "
       "stops\n"},
      {"data\\bigmask", "data/bigmask.bmp", bmp24(TestImage(4, 4)), 1,
       "mask: data\\bigmask_mask.bmp found, unusable\n"},
  };
  // The mask is 8x4 and its picture 4x4, which makes it unusable. It is written before the loop
  // because a row holds only one file.
  writeFile("data/bigmask_mask.bmp", bmp24(TestImage(8, 4)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(c.file, c.bytes);
    EXPECT_EQ(zuntool(std::string("texture info '") + c.name + "'"), c.status) << output;
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
  }
  // "data\" and 30 letters make 35 characters, over the limit of 31.
  EXPECT_EQ(zuntool("texture info 'data\\" + std::string(30, 'x') + "'"), 1);
  EXPECT_NE(output.find("longer than 31 characters"), std::string::npos) << output;
  EXPECT_EQ(zuntool("texture"), 2);
}
