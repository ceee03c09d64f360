// Damaged and hostile input: every case ends with a clear fatal message naming the file and
// never reads or writes outside a buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/texture/texture_test_support.h"
#include "texture/texture.h"

namespace {

using ::testing::ExitedWithCode;

// Builds broken BMP, JPEG and font files in the scratch folder, hands them to the texture loaders
// and expects exit code 255 with a message matched as a regular expression. Two table-driven tests
// run through textures and masks; the later ones cover missing files and the limits on size, name
// length and slots. EXPECT_EXIT runs its statement in a child process, so slots filled before it
// stay as they were in the test itself.
const Rgb kGrey{90, 90, 90};

// Row data for a 24-bit BMP, each row padded to a multiple of 4 bytes: width 64 gives 192 bytes,
// so 32 rows make 6144; width 2 would round 6 up to 8.
std::string rows24(int width, int height) {
  return std::string(static_cast<std::size_t>((width * 3 + 3) / 4 * 4 * height), '\x40');
}

// A JPEG whose frame header claims another size than it holds.
std::string jpegClaiming(int width, int height) {
  std::string bytes = jpegBytes(TestImage(8, 8, kGrey));
  // FF C0 marks a baseline frame header. Two length bytes and one precision byte follow, so height
  // starts at offset 5 and width at offset 7, high byte first: 16384 is stored as 64, 0.
  const std::size_t sof = bytes.find("\xff\xc0");
  bytes[sof + 5] = static_cast<char>(height >> 8);
  bytes[sof + 6] = static_cast<char>(height & 0xff);
  bytes[sof + 7] = static_cast<char>(width >> 8);
  bytes[sof + 8] = static_cast<char>(width & 0xff);
  return bytes;
}

// Four components per pixel, so a row of 8 pixels takes 32 bytes.
std::string cmykJpeg() {
  return jpegFromRows(8, 8, 4, JCS_CMYK,
                      [](int, std::uint8_t* row) { std::fill(row, row + 8 * 4, 100); });
}

// Noise, so that most of the file is scan data and a cut falls inside it.
TestImage noisy(int width, int height) {
  TestImage image(width, height);
  // The fixed seed gives the same picture on each run. The state wraps modulo 2^32, and its lowest
  // byte, the least random one in such a generator, stays out of the colour.
  std::uint32_t state = 12345;
  for (Rgb& p : image.pixels) {
    state = state * 1103515245u + 12345u;
    p = Rgb{static_cast<std::uint8_t>(state >> 24), static_cast<std::uint8_t>(state >> 16),
            static_cast<std::uint8_t>(state >> 8)};
  }
  return image;
}

// Two thirds are enough for the headers to parse, so the failure comes from reading the image and
// not from reading the parameters.
std::string cutJpeg(int width, int height) {
  const std::string bytes = jpegBytes(noisy(width, height));
  return bytes.substr(0, bytes.size() * 2 / 3);
}

struct HostileFile {
  const char* label;
  // Must be data/t.bmp or data/t.jpg, because the loop asks for the texture under one fixed name.
  const char* file;
  std::string bytes;
  const char* message;  // a regular expression
};

}  // namespace

TEST_F(TextureTest, DamagedTextureFilesEndTheProgramNamingTheFile) {
  // Several sizes sit on an edge. The 8-bit picture has 63 of its 64 row bytes, after a palette of
  // 2 colours at 4 bytes each. A colour count of 0 at 8 bits means the full 256, or 1024 bytes, so
  // 100 fall short. Two sides of 0x40000000 multiply to 2^60, whose low 32 bits are zero, so a
  // size computed in 32 bits would look harmless; the limit per side has to catch it.
  const HostileFile cases[] = {
      {"empty bmp", "data/t.bmp", "", "texture data.t\\.bmp ends inside its headers \\(0 bytes\\)"},
      {"bmp cut in the info header", "data/t.bmp", bmp24(TestImage(4, 4)).substr(0, 30),
       "texture data.t\\.bmp ends inside its headers"},
      {"16 bits", "data/t.bmp", bmpBytes({4, 4, 16, 0, 0}, "", rows24(4, 4)),
       "texture data.t\\.bmp has 16bpp, must be 8 or 24!"},
      {"compressed", "data/t.bmp", bmpBytes({4, 4, 8, 1, 0}, std::string(1024, '\0'), rows24(4, 4)),
       "texture data.t\\.bmp has compression!"},
      {"palette above 256", "data/t.bmp",
       bmpBytes({4, 4, 8, 0, 300}, std::string(1200, '\0'), rows24(4, 4)),
       "texture data.t\\.bmp has 300 palette colours, at most 256"},
      {"palette cut", "data/t.bmp", bmpBytes({4, 4, 8, 0, 0}, std::string(100, '\0'), ""),
       "texture data.t\\.bmp ends inside its palette"},
      {"rows cut", "data/t.bmp", bmpBytes({64, 64, 24, 0, 0}, "", rows24(64, 32)),
       "texture data.t\\.bmp ends early: 64x64 pixels need 12288 bytes, 6144 are left"},
      {"8-bit rows cut", "data/t.bmp",
       bmpBytes({8, 8, 8, 0, 2}, std::string(8, '\0'), std::string(63, '\0')),
       "texture data.t\\.bmp ends early"},
      {"absurd size", "data/t.bmp", bmpBytes({65536, 65536, 24, 0, 0}, "", rows24(4, 4)),
       "texture data.t\\.bmp is too large \\(65536x65536, at most 8192 a side\\)"},
      {"overflowing size", "data/t.bmp", bmpBytes({0x40000000, 0x40000000, 24, 0, 0}, "", ""),
       "texture data.t\\.bmp is too large"},
      {"jpeg garbage", "data/t.jpg", "this is no picture at all",
       "ijlRead\\(Params\\) failed\ndata.t\\.jpg: "},
      {"empty jpeg", "data/t.jpg", "", "ijlRead\\(Params\\) failed\ndata.t\\.jpg"},
      {"jpeg cut in half", "data/t.jpg", cutJpeg(32, 32),
       "ijlRead\\(image\\) failed\ndata.t\\.jpg: "},
      {"jpeg claiming an absurd size", "data/t.jpg", jpegClaiming(16384, 16384),
       "texture data.t\\.jpg is too large \\(16384x16384"},
      {"jpeg claiming more than it holds", "data/t.jpg", jpegClaiming(64, 64),
       "ijlRead\\(image\\) failed\ndata.t\\.jpg"},
      {"four channels", "data/t.jpg", cmykJpeg(),
       "strange JPEG format\ndata.t\\.jpg has 4 channels"},
  };
  for (const HostileFile& c : cases) {
    SCOPED_TRACE(c.label);
    // A t.bmp left by an earlier case could otherwise be loaded in place of this case's t.jpg.
    std::filesystem::remove_all("data");
    writeFile(c.file, c.bytes);
    EXPECT_EXIT(getTexture("data\\t", 0), ExitedWithCode(255), c.message);
  }
}

TEST_F(TextureTest, MasksAreCheckedLikeTexturesAndMustMatchTheirSize) {
  struct Case {
    const char* label;
    const char* texture;
    std::string textureBytes;
    const char* mask;
    std::string maskBytes;
    const char* message;
  };
  // For a BMP mask, the depth and compression messages name the texture, while those for wrong
  // size and cut data name the mask file.
  const Case cases[] = {
      {"bmp mask of another size", "data/m.bmp", bmp24(TestImage(8, 8)), "data/m_mask.bmp",
       bmp24(TestImage(4, 8)), "Mask file data.m_mask\\.bmp has wrong size 4x8\nNeeds 8x8"},
      {"jpeg mask of another size", "data/m.jpg", jpegBytes(TestImage(8, 8)), "data/m_mask.jpg",
       jpegBytes(TestImage(16, 8)), "Mask file data.m_mask\\.jpg has wrong size 16x8\nNeeds 8x8"},
      {"mask depth names the texture", "data/m.bmp", bmp24(TestImage(8, 8)), "data/m_mask.bmp",
       bmpBytes({8, 8, 32, 0, 0}, "", rows24(8, 8)),
       "texture data.m\\.bmp has 32bpp, must be 8 or 24!"},
      {"mask compression", "data/m.bmp", bmp24(TestImage(8, 8)), "data/m_mask.bmp",
       bmpBytes({8, 8, 24, 2, 0}, "", rows24(8, 8)), "texture data.m\\.bmp has compression!"},
      {"mask cut", "data/m.bmp", bmp24(TestImage(8, 8)), "data/m_mask.bmp",
       bmpBytes({8, 8, 24, 0, 0}, "", rows24(8, 2)), "texture data.m_mask\\.bmp ends early"},
      {"jpeg mask cut", "data/m.jpg", jpegBytes(TestImage(32, 32)), "data/m_mask.jpg",
       cutJpeg(32, 32), "ijlRead\\(image\\) failed\ndata.m_mask\\.jpg"},
      {"jpeg mask of four channels", "data/m.jpg", jpegBytes(TestImage(8, 8)), "data/m_mask.jpg",
       cmykJpeg(), "strange JPEG format\ndata.m_mask\\.jpg has 4 channels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all("data");
    writeFile(c.texture, c.textureBytes);
    writeFile(c.mask, c.maskBytes);
    EXPECT_EXIT(getTexture("data\\m", 0), ExitedWithCode(255), c.message);
  }
}

TEST_F(TextureTest, MissingFilesEndTheProgramWithTheirNames) {
  // The name has no extension, and the message reports the .bmp candidate; the frame and font
  // loaders take the full file name.
  EXPECT_EXIT(getTexture("data\\nothing", 0), ExitedWithCode(255),
              "Error: Texture data.nothing\\.bmp not found");
  EXPECT_EXIT(loadTextureFrame("data\\seq", "data\\nothing.jpg"), ExitedWithCode(255),
              "Error: Texture data.nothing\\.jpg not found");
  EXPECT_EXIT(loadStatFont("data\\font.raw"), ExitedWithCode(255),
              "Error: Font file data.font\\.raw not found");
}

TEST_F(TextureTest, AShortFontFileEndsTheProgram) {
  writeFile("data/font.raw", fontBytes(patternLit).substr(0, 24575));
  EXPECT_EXIT(loadStatFont("data\\font.raw"), ExitedWithCode(255),
              "Font file data.font\\.raw is too short \\(24575 bytes, needs 24576\\)");
}

TEST_F(TextureTest, AFrameLargerThanItsSlotEndsTheProgram) {
  writeFile("data/small.jpg", jpegBytes(TestImage(8, 8)));
  writeFile("data/tall.jpg", jpegBytes(TestImage(4, 16)));  // as many pixels: fits
  writeFile("data/large.jpg", jpegBytes(TestImage(16, 8)));
  // The first frame creates the slot with 8 * 8 * 4 = 256 bytes of pixels. The 4x16 frame needs
  // the same 256, so it keeps the handle and changes the slot's width; the 16x8 one needs 512 and
  // is refused.
  const int h = loadTextureFrame("data\\seq", "data\\small.jpg");
  EXPECT_EQ(loadTextureFrame("data\\seq", "data\\tall.jpg"), h);
  EXPECT_EQ(textureSlot(h).width, 4u);
  EXPECT_EXIT(loadTextureFrame("data\\seq", "data\\large.jpg"), ExitedWithCode(255),
              "picture data.large\\.jpg \\(16x8\\) is larger than the texture it replaces "
              "\\(256 bytes\\)");
}

TEST_F(TextureTest, NamesLongerThanTheirFieldsEndTheProgram) {
  // The escaped backslash counts once, so the prefix has 5 characters and 5 + 26 = 31.
  const std::string name31 = "data\\" + std::string(26, 'n');
  writeFile("data/" + std::string(26, 'n') + ".bmp", bmp24(TestImage(2, 2)));
  EXPECT_EQ(getTexture(name31.c_str(), 0), 0);  // 31 characters still fit
  EXPECT_STREQ(textureName(0), name31.c_str());
  const std::string name32 = name31 + "x";
  // No file exists under this name, so the length must be checked before the lookup, or the
  // message would be about a missing file.
  EXPECT_EXIT(getTexture(name32.c_str(), 0), ExitedWithCode(255),
              "Texture name data.n+x is longer than 31 characters");
  char mutableName[40];
  std::snprintf(mutableName, sizeof mutableName, "%s", name32.c_str());
  EXPECT_EXIT(loadTexture(mutableName, 0), ExitedWithCode(255), "is longer than 31 characters");
  // 5 + 55 + 4 = 64 characters, one more than the limit.
  const std::string file64 = "data\\" + std::string(55, 'f') + ".jpg";
  EXPECT_EXIT(loadTextureFrame("data\\seq", file64.c_str()), ExitedWithCode(255),
              "Frame file name data.f+\\.jpg is longer than 63 characters");
}

TEST_F(TextureTest, MoreThanAThousandSlotsEndTheProgram) {
  writeFile("data/t.bmp", bmp24(TestImage(1, 1)));
  // loadTexture takes a new slot on each call, even for a name already loaded, so one file is
  // enough to fill the table.
  for (int i = 0; i < kTextureSlots; ++i) ASSERT_EQ(loadTexture("data\\t", 0), i);
  EXPECT_EXIT(loadTexture("data\\t", 0), ExitedWithCode(255),
              "Too many textures: no slot left for data.t \\(at most 1000\\)");
  // Neither file named here was written, so the full table has to be noticed before the file is
  // opened.
  EXPECT_EXIT(loadStatFont("data\\font.raw"), ExitedWithCode(255), "Too many textures");
  EXPECT_EXIT(loadTextureFrame("data\\new", "data\\f.jpg"), ExitedWithCode(255),
              "Too many textures");
}

TEST_F(TextureTest, ASparkTextureOfAnotherSizeEndsTheProgram) {
  writeFile("data/spark.bmp", bmp24(TestImage(64, 64)));
  EXPECT_EXIT(sparkTexture("data\\spark"), ExitedWithCode(255),
              "Spark texture data.spark is 64x64, must be 128x128");
}
