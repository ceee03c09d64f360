/*
 * Exercises texture loading with real picture files and a real GL context. A test typically writes
 * small pictures below data, requests them by backslash names without an extension, and then
 * checks the slot's own pixel buffer, what GL holds, or both. Several tests rely on handles being
 * given out from 0 in the order of loading. Memory rows run from the bottom of a picture upwards,
 * so expected positions are flipped against the TestImage coordinates; the font is the exception.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "base/gl_capabilities.h"
#include "base/random.h"
#include "base/report.h"
#include "tests/assets/archive_builder.h"
#include "tests/support/gl_fixture.h"
#include "tests/texture/texture_test_support.h"
#include "texture/picture.h"
#include "texture/texture.h"

namespace {

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
const Rgb kMagenta{255, 0, 255};

// Four flat 8 x 8 quadrants, so that a JPEG of it comes back nearly exact.
TestImage quadrants() {
  // The helper writes JPEGs without chroma subsampling, so their blocks are 8 x 8 pixels. Each
  // quadrant fills exactly one block, and no colour edge falls inside a block.
  TestImage image(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      image.at(x, y) = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
  return image;
}

// The size check guards the four index accesses below. Alpha is passed separately because Rgb has
// none; a tolerance of 0 demands exact bytes, while JPEG pictures need 2 or 3.
void expectNear(const std::vector<int>& got, Rgb want, int alpha, int tolerance) {
  ASSERT_EQ(got.size(), 4u);
  EXPECT_NEAR(got[0], want.r, tolerance);
  EXPECT_NEAR(got[1], want.g, tolerance);
  EXPECT_NEAR(got[2], want.b, tolerance);
  EXPECT_NEAR(got[3], alpha, tolerance);
}

// Leaves the texture bound. Some tests rely on this when they query further parameters or
// overwrite texels right after the call.
GLint wrapS(int handle) {
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handle));
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
  return value;
}

}  // namespace

// The two files differ only in colour, so the red result shows which one was read.
TEST_F(TextureTest, TheJpegFileWinsOverTheBmpFileOfTheSameName) {
  writeFile("data/pic.jpg", jpegBytes(TestImage(8, 8, kRed)));
  writeFile("data/pic.bmp", bmp24(TestImage(8, 8, kBlue)));
  const int handle = getTexture("data\\pic", 0);
  expectNear(slotPixel(handle, 3, 3), kRed, 255, 2);
}

TEST_F(TextureTest, TheFirstTextureIsHandleZeroAndObjectZeroClampedLinearAndModulated) {
  writeFile("data/one.bmp", bmp24(TestImage(4, 2, kGreen)));
  const int handle = getTexture("data\\one", 0);
  EXPECT_EQ(handle, 0);
  // Object 0 is GL's default texture, which exists without being generated, so the first slot can
  // use it like any other.
  EXPECT_EQ(textureSlot(0).textureObject, 0u);
  EXPECT_EQ(textureCount(), 1);
  GLint bound = -1, value = 0;
  // bound starts at -1, so the 0 expected below must really come from GL.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);  // the upload leaves it bound
  EXPECT_EQ(wrapS(0), GL_CLAMP_TO_EDGE);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
  EXPECT_EQ(value, GL_LINEAR);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
  EXPECT_EQ(value, GL_LINEAR);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
  EXPECT_EQ(value, GL_MODULATE);
  int w = 0, h = 0;
  // The slot's buffer and GL's copy must agree byte for byte: 4 x 2 pixels of 4 bytes, 32 in all.
  EXPECT_EQ(readTexture(0, &w, &h), textureSlot(0).pixels);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
}

// A picture read at its very edge (a sky box face's seam, a beam ramp's row at t = 0) shows its
// edge texels in full; only a driver without edge clamping falls back to GL_CLAMP, where the
// edge fades halfway into the black border.
TEST_F(TextureTest, AClampedTextureIsReadUpToItsEdgeWhereTheDriverCan) {
  writeFile("data/edge.bmp", bmp24(TestImage(4, 4, kWhite)));
  const int h = getTexture("data\\edge", 0);
  EXPECT_EQ(wrapS(h), GL_CLAMP_TO_EDGE);
  setUp2D(64, 64);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(h));
  glColor4f(1, 1, 1, 1);
  // All four corners have t = 0, so the whole quad samples the very edge of the picture. With edge
  // clamping the white texels come back in full; with GL_CLAMP and linear filtering half of the
  // black border would mix in and give about 128, far below the 250 asked for.
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 1);
  glTexCoord2f(0, 0);
  glVertex2f(-1, 1);
  glEnd();
  EXPECT_GE(readPixel(32, 32).r, 250);
  // After the reset no capability is known to be present, so sending the same handle again takes
  // the fallback path and sets GL_CLAMP.
  glCapabilitiesReset();
  uploadTexture(h, 0);
  EXPECT_EQ(wrapS(h), GL_CLAMP);
}

TEST_F(TextureTest, A24BitBmpIsOpaqueWithItsBottomRowFirstInMemory) {
  TestImage image(4, 2, kRed);
  // The blue values 30 to 33 differ by column, so a reversed row or a swapped colour channel would
  // show.
  for (int x = 0; x < 4; ++x) image.at(x, 1) = Rgb{10, 20, static_cast<std::uint8_t>(30 + x)};
  image.at(0, 0) = kMagenta;  // no palette, so no transparency
  writeFile("data/rows.bmp", bmp24(image));
  const int h = getTexture("data\\rows", 0);
  // Picture row 1 is the bottom one of two and therefore memory row 0.
  for (int x = 0; x < 4; ++x) expectNear(slotPixel(h, x, 0), image.at(x, 1), 255, 0);
  expectNear(slotPixel(h, 0, 1), kMagenta, 255, 0);
  expectNear(slotPixel(h, 3, 1), kRed, 255, 0);
  EXPECT_EQ(readTexture(h), textureSlot(h).pixels);
}

TEST_F(TextureTest, An8BitBmpIsTransparentExactlyWherePaletteEntriesArePureMagenta) {
  // Three palette entries are stored; index 3 falls into the unread, all-zero part of the table.
  const std::vector<Rgb> palette = {kMagenta, kGreen, Rgb{255, 1, 255}};
  // With this table, index 0 is pure magenta, 1 is green, 2 is one step away from magenta, and 3
  // lies beyond the stored entries.
  const std::vector<std::uint8_t> indices = {0, 1, 2, 3, 1, 0, 1, 2};  // 4 x 2, top row first
  writeFile("data/pal.bmp", bmp8(4, 2, palette, indices, 3));
  const int h = getTexture("data\\pal", 0);
  // Memory row 0 is the picture's bottom row: indices 1 0 1 2.
  expectNear(slotPixel(h, 0, 0), kGreen, 255, 0);
  expectNear(slotPixel(h, 1, 0), kMagenta, 0, 0);
  // A green value of 1 is enough to keep the entry opaque: the match with magenta is exact.
  expectNear(slotPixel(h, 3, 0), Rgb{255, 1, 255}, 255, 0);
  expectNear(slotPixel(h, 0, 1), kMagenta, 0, 0);
  // The pixel with index 3 comes out black with alpha 0, unlike the stored entries other than
  // magenta, which are opaque.
  expectNear(slotPixel(h, 3, 1), Rgb{0, 0, 0}, 0, 0);
  EXPECT_EQ(readTexture(h), textureSlot(h).pixels);
}

TEST_F(TextureTest, AMaskGivesAlphaAsTheMeanOfItsColours) {
  struct Case {
    Rgb mask;
    int alpha;
  };
  // The mean is taken over the three channels: red gives (255 + 0 + 0) / 3 = 85, and the grey
  // gives (128 + 128 + 128) / 3 = 128.
  const Case cases[] = {{kWhite, 255}, {Rgb{0, 0, 0}, 0}, {Rgb{128, 128, 128}, 128}, {kRed, 85}};
  TestImage mask(4, 1);
  for (int i = 0; i < 4; ++i) mask.at(i, 0) = cases[i].mask;
  // An 8-bit texture whose magenta transparency the mask replaces wholesale.
  writeFile("data/masked.bmp", bmp8(4, 1, {kMagenta, kBlue}, {0, 1, 0, 1}, 2));
  writeFile("data/masked_mask.bmp", bmp24(mask));
  const int h = getTexture("data\\masked", 0);
  // Column 0 is magenta, yet the white mask makes it opaque; column 1 is blue, yet the black mask
  // makes it fully transparent. Nothing of the palette's own alpha survives.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(slotPixel(h, i, 0)[3], cases[i].alpha) << i;
  EXPECT_EQ(slotPixel(h, 1, 0)[2], 255);  // colours stay the texture's

  // A JPEG texture takes only a JPEG mask, matched by position, bottom row first.
  TestImage jpegMask(16, 16);
  // The index picks one case per quadrant: x = 12, y = 3 gives 0 * 2 + 1 = 1, the black mask, and
  // x = 2, y = 13 gives 1 * 2 + 0 = 2, the grey one.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) jpegMask.at(x, y) = cases[(y / 8) * 2 + x / 8].mask;
  writeFile("data/quad.jpg", jpegBytes(quadrants()));
  writeFile("data/quad_mask.jpg", jpegBytes(jpegMask));
  // An all-black mask would set alpha to 0 everywhere, so the values below also show that this
  // file was not used.
  writeFile("data/quad_mask.bmp", bmp24(TestImage(16, 16)));  // never looked at
  const int q = getTexture("data\\quad", 0);
  // Memory row 12 is picture row 15 - 12 = 3, in the upper half.
  EXPECT_NEAR(slotPixel(q, 2, 12)[3], 255, 2);  // top left of the picture
  EXPECT_NEAR(slotPixel(q, 12, 12)[3], 0, 2);
  EXPECT_NEAR(slotPixel(q, 2, 2)[3], 128, 2);
  EXPECT_NEAR(slotPixel(q, 12, 2)[3], 85, 2);
}

TEST_F(TextureTest, WithoutAMaskTheLogSaysSoAndAFoundMaskIsLogged) {
  setShowStats(true);
  writeFile("data/plain.bmp", bmp24(TestImage(2, 2, kRed)));
  writeFile("data/plain_mask.jpg", jpegBytes(TestImage(2, 2)));  // the other kind: not a mask
  writeFile("data/with.bmp", bmp24(TestImage(2, 2, kRed)));
  writeFile("data/with_mask.bmp", bmp24(TestImage(2, 2)));
  getTexture("data\\plain", 0);
  getTexture("data\\with", 0);
  // The whole log is compared, so an additional line would fail the test just as a missing one
  // would. For the plain texture the BMP mask is the one reported as missing, although a JPEG mask
  // lies beside it.
  EXPECT_EQ(readFile("Demo.log"),
            "mask file data\\plain_mask.bmp not found, cancelling\n"
            "mask file data\\with_mask.bmp found, opening\n");
  // Handles 0 and 1 follow the order of the two requests. Without a mask the picture is opaque;
  // the black mask makes the other one transparent.
  EXPECT_EQ(slotPixel(0, 0, 0)[3], 255);
  EXPECT_EQ(slotPixel(1, 0, 0)[3], 0);
}

TEST_F(TextureTest, JpegAndBmpOfOnePictureGiveTheSameBufferBottomRowFirst) {
  writeFile("data/asjpeg.jpg", jpegBytes(quadrants()));
  writeFile("data/asbmp.bmp", bmp24(quadrants()));
  const int j = getTexture("data\\asjpeg", 0);
  const int b = getTexture("data\\asbmp", 0);
  const TextureSlot& jp = textureSlot(j);
  const TextureSlot& bp = textureSlot(b);
  // Equal sizes are required first, because the loop indexes both buffers with one counter.
  ASSERT_EQ(jp.pixels.size(), bp.pixels.size());
  for (std::size_t i = 0; i < jp.pixels.size(); ++i)
    ASSERT_NEAR(jp.pixels[i], bp.pixels[i], 3) << "byte " << i;
  expectNear(slotPixel(b, 2, 0), kBlue, 255, 0);  // the picture's bottom left
  expectNear(slotPixel(j, 2, 0), kBlue, 255, 3);
  expectNear(slotPixel(j, 12, 15), kGreen, 255, 3);  // the picture's top right
  // JPEG loss matters only in the comparison with the BMP. What GL holds must still equal the
  // decoded buffer exactly.
  EXPECT_EQ(readTexture(j), jp.pixels);
}

TEST_F(TextureTest, AGreyscaleJpegGivesAnOpaqueGreyTexture) {
  TestImage image(8, 16, Rgb{200, 200, 200});
  // The darker part is 8 rows high, one JPEG block, so the brightness step falls between blocks
  // and both halves stay flat.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.at(x, y) = Rgb{40, 40, 40};  // the top half darker
  writeFile("data/grey.jpg", jpegBytes(image, true));
  const int h = getTexture("data\\grey", 0);
  const TextureSlot& t = textureSlot(h);
  ASSERT_EQ(t.width, 8u);
  ASSERT_EQ(t.height, 16u);
  // One step per RGBA pixel. The three colours must be exactly equal, since they come from a
  // single grey component, however much its value was changed by compression.
  for (std::size_t i = 0; i < t.pixels.size(); i += 4) {
    EXPECT_EQ(t.pixels[i], t.pixels[i + 1]);
    EXPECT_EQ(t.pixels[i], t.pixels[i + 2]);
    EXPECT_EQ(t.pixels[i + 3], 255);
  }
  // Memory row 1 is picture row 14, in the light half; memory row 14 is picture row 1, in the dark
  // half.
  EXPECT_NEAR(slotPixel(h, 1, 1)[0], 200, 2);
  EXPECT_NEAR(slotPixel(h, 1, 14)[0], 40, 2);
}

TEST_F(TextureTest, APictureOfTheWrongSizeWarnsOnceAndLeavesANamedEmptySlot) {
  // 64 is a power of two but 96 is not, so the width alone causes the refusal.
  writeFile("data/odd.bmp", bmp24(TestImage(96, 64, kRed)));
  writeFile("data/odd_mask.bmp", "not even read");
  ::testing::internal::CaptureStderr();
  const int h = getTexture("data\\odd", 1);
  // The second request, in another case, finds the empty slot by name and does not try the file
  // again. This is why the captured text holds the warning only once.
  const int again = getTexture("data\\ODD", 1);
  const std::string messages = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(messages, "Warning: texture data\\odd.bmp isn't of correct size (96x64)\n");
  EXPECT_EQ(again, h);
  EXPECT_EQ(textureCount(), 1);
  EXPECT_STREQ(textureName(h), "data\\odd");
  EXPECT_TRUE(textureSlot(h).pixels.empty());
  EXPECT_EQ(textureSlot(h).width, 0u);
  // Starting from -1 shows that readTexture really stored the width of 0.
  int w = -1, ht = -1;
  EXPECT_TRUE(readTexture(h, &w, &ht).empty());
  EXPECT_EQ(w, 0);
  EXPECT_EQ(wrapS(h), GL_REPEAT);  // uploaded like any other
}

TEST_F(TextureTest, SizeRuleAcceptsPowersOfTwoAndZeroOnly) {
  for (std::uint32_t v : {0u, 1u, 2u, 64u, 1024u, 0x80000000u}) EXPECT_TRUE(passesSizeRule(v)) << v;
  // As an unsigned value -64 is 0xFFFFFFC0, which has many bits set. 0x80000000 above is a single
  // bit and passes.
  for (std::uint32_t v : {3u, 6u, 96u, 1023u, static_cast<std::uint32_t>(-64)})
    EXPECT_FALSE(passesSizeRule(v)) << v;
}

TEST_F(TextureTest, ANegativeHeightIsRefusedByTheSizeRule) {
  // A row of two 24-bit pixels takes 6 bytes and is padded to 8, so two rows need the 16 bytes
  // given. The height is refused as a size but printed with its sign, as 2x-2.
  writeFile("data/topdown.bmp", bmpBytes({2, -2, 24, 0, 0}, "", std::string(16, '\0')));
  ::testing::internal::CaptureStderr();
  const int h = getTexture("data\\topdown", 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warning: texture data\\topdown.bmp isn't of correct size (2x-2)\n");
  EXPECT_TRUE(textureSlot(h).pixels.empty());
}

TEST_F(TextureTest, LoadingLowercasesTheCallersTextAndLookupKeepsIt) {
  writeFile("data/light1.bmp", bmp24(TestImage(2, 2, kRed)));
  // A writable array, so that the change made to the caller's text can be observed afterwards.
  char loaded[] = "data\\Light1";
  const int h = loadTexture(loaded, 0);
  EXPECT_STREQ(loaded, "data\\light1");
  EXPECT_STREQ(textureName(h), "data\\light1");
  // The lookup ignores case but, unlike loading, leaves the caller's spelling alone.
  char asked[] = "DATA\\Light1";
  EXPECT_EQ(getTexture(asked, 0), h);
  EXPECT_STREQ(asked, "DATA\\Light1");
  EXPECT_EQ(textureCount(), 1);
  // loadTexture never looks up: the same name again takes the next slot.
  EXPECT_EQ(loadTexture("data\\LIGHT1", 0), h + 1);
}

TEST_F(TextureTest, AWrapChangeSendsThePictureAgainForEveryUserOfTheHandle) {
  writeFile("data/tile.bmp", bmp24(TestImage(2, 2, kGreen)));
  const int h = getTexture("data\\tile", 0);
  EXPECT_EQ(wrapS(h), GL_CLAMP_TO_EDGE);
  const std::uint8_t black[16] = {};
  // Blackens only GL's copy; the slot still holds green. The difference between the two then tells
  // whether a later request uploads again. The call acts on the texture that wrapS has just bound.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, black);
  EXPECT_EQ(getTexture("data\\tile", 0), h);  // same flag: nothing is sent
  EXPECT_NE(readTexture(h), textureSlot(h).pixels);
  EXPECT_EQ(getTexture("data\\tile", 1), h);
  EXPECT_EQ(textureWrap(h), 1);
  EXPECT_EQ(wrapS(h), GL_REPEAT);
  GLint t = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
  EXPECT_EQ(t, GL_REPEAT);
  EXPECT_EQ(readTexture(h), textureSlot(h).pixels);  // the whole picture again
}

TEST_F(TextureTest, AFrameFileIsLoadedOncePerNameAndANewFileReplacesThePicture) {
  writeFile("data/other.bmp", bmp24(TestImage(2, 2)));
  // Takes handle 0, so that the frame's handle of 1 cannot be mistaken for a default value.
  getTexture("data\\other", 0);
  writeFile("data/frame1.jpg", jpegBytes(TestImage(24, 16, kRed)));
  writeFile("data/frame2.jpg", jpegBytes(quadrants()));
  char name[] = "data\\Seq";
  char file[] = "data\\Frame1.jpg";
  const int h = loadTextureFrame(name, file);
  EXPECT_EQ(h, 1);
  EXPECT_STREQ(name, "data\\seq");
  EXPECT_STREQ(file, "data\\frame1.jpg");
  EXPECT_EQ(textureCount(), 2);
  EXPECT_EQ(textureSlot(h).width, 24u);  // no size rule for frames
  expectNear(slotPixel(h, 5, 5), kRed, 255, 2);

  std::filesystem::remove("data/frame1.jpg");  // a second read would now be fatal
  // Both the sequence name and the file name are recognised in another case, so no read takes
  // place.
  EXPECT_EQ(loadTextureFrame("data\\SEQ", "DATA\\FRAME1.JPG"), h);
  EXPECT_EQ(textureCount(), 2);

  // A different file under a known name replaces the picture in its slot: the handle and the count
  // stay, while the size goes from 24 x 16 to 16 x 16.
  EXPECT_EQ(loadTextureFrame("data\\seq", "data\\frame2.jpg"), h);
  EXPECT_EQ(textureCount(), 2);
  EXPECT_EQ(textureSlot(h).width, 16u);
  EXPECT_EQ(textureSlot(h).height, 16u);
  expectNear(slotPixel(h, 2, 0), kBlue, 255, 3);  // bottom row first, like every texture
  EXPECT_EQ(textureWrap(h), 0);
  int w = 0, ht = 0;
  const std::vector<std::uint8_t> sent = readTexture(h, &w, &ht);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(ht, 16);
  // Compares only as many bytes as GL returned, 16 * 16 * 4 = 1024. The slot's buffer must hold at
  // least that many, but may be longer, for instance still sized for the earlier frame's 1536
  // bytes.
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), textureSlot(h).pixels.begin()));
}

TEST_F(TextureTest, ANewSequenceNameGetsItsOwnSlotEvenWithTheLastFile) {
  writeFile("data/frame.jpg", jpegBytes(TestImage(8, 8, kRed)));
  const int a = loadTextureFrame("data\\one", "data\\frame.jpg");
  // The file is the one loaded last, but under a new name. Skipping the load because of the file
  // alone would leave this sequence without a picture.
  const int b = loadTextureFrame("data\\two", "data\\frame.jpg");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(textureCount(), 2);
  EXPECT_EQ(textureSlot(b).width, 8u);
}

TEST_F(TextureTest, SparkHalvesEveryByteAndDrawsTheRandomPath) {
  writeFile("data/spark.bmp", bmp24(TestImage(128, 128, Rgb{200, 100, 51})));
  const int h = getTexture("data\\spark", 0);
  // The generator is reset here and again before the reference walk, so both draw the same
  // numbers. One extra or missing draw on either side would send the two paths apart.
  demoRandReset();
  sparkTexture("data\\Spark");

  // The same walk, drawn on the halved picture.
  std::vector<std::uint8_t> want(128 * 128 * 4);
  // Halving drops the remainder: 51 becomes 25, and the opaque alpha of 255 becomes 127.
  for (std::size_t i = 0; i < want.size(); i += 4) {
    want[i] = 100;
    want[i + 1] = 50;
    want[i + 2] = 25;
    want[i + 3] = 127;
  }
  auto put = [&want](int x, int y, std::initializer_list<std::uint8_t> rgba) {
    std::copy(rgba.begin(), rgba.end(), want.begin() + (y * 128 + x) * 4);
  };
  demoRandReset();
  int x = 0, y = 126;
  // Each step paints a 2 x 2 block and then moves by one pixel, so neighbouring blocks overlap and
  // later steps paint over earlier ones. The order of the writes is therefore part of the expected
  // picture.
  for (int step = 0; step < 250; ++step) {
    put(x, y, {80, 208, 255, 255});
    put(x, y + 1, {32, 80, 255, 255});
    put(x + 1, y, {32, 80, 255, 255});
    put(x + 1, y + 1, {0, 32, 239, 255});
    // The draw stands first in the condition, so it happens in every step, even once x is past
    // 125; with the operands swapped the sequences would drift apart. An even number lowers y,
    // down to 0, and an odd one raises x, up to 126. Since neither coordinate exceeds 126, x + 1
    // and y + 1 stay within the 128 x 128 picture.
    if (demoRand() % 2 == 0 || x > 125)
      y = std::max(y - 1, 0);
    else
      x = std::min(x + 1, 126);
  }
  EXPECT_EQ(textureSlot(h).pixels, want);
  EXPECT_EQ(readTexture(h), want);
  // The first step's bright pixel survives only if the first move goes to the right: a move to y =
  // 125 would have painted over it with the darker blue.
  EXPECT_EQ(slotPixel(h, 0, 126), (std::vector<int>{80, 208, 255, 255}));
  EXPECT_EQ(textureCount(), 1);  // fetched by name, case ignored
}

TEST_F(TextureTest, TheFontTextureHoldsGlyphs32To127TopRowFirstInRed) {
  writeFile("data/font.raw", fontBytes(patternLit));
  loadStatFont("data\\font.raw");
  // No file has this name. The request is answered from the slot that loadStatFont filled, found
  // without regard to case.
  const int h = getTexture("STATFONT", 0);
  EXPECT_EQ(h, 0);
  EXPECT_STREQ(textureName(h), "statFont");
  const TextureSlot& t = textureSlot(h);
  ASSERT_EQ(t.width, 8u);
  ASSERT_EQ(t.height, 1024u);
  int lit = 0;
  for (int row = 0; row < 1024; ++row)
    for (int x = 0; x < 8; ++x) {
      // Glyph 32 starts at row 0 and each glyph takes 8 rows: row 10 is row 2 of glyph 33. The 96
      // glyphs end at row 768, and the remaining 256 rows must be empty.
      const bool want = row < 768 && patternLit(32 + row / 8, x, row % 8);
      lit += want;
      ASSERT_EQ(slotPixel(h, x, row),
                want ? (std::vector<int>{255, 0, 0, 255}) : (std::vector<int>{0, 0, 0, 0}))
          << "row " << row << " x " << x;
    }
  // Makes sure that the pattern lit a good share of the 768 * 8 = 6144 glyph pixels; the
  // comparison above would mean little on a nearly blank font.
  EXPECT_GT(lit, 1000);
  EXPECT_EQ(readTexture(h), t.pixels);
}

TEST_F(TextureTest, LightTexturesTakeSevenConsecutiveHandlesAfterEarlierOnes) {
  writeFile("data/early.bmp", bmp24(TestImage(2, 2)));
  // Each picture carries its own number as its red value, so the loop below can tell which file
  // ended up in which slot.
  for (int i = 1; i <= 7; ++i)
    writeFile("data/light" + std::to_string(i) + ".bmp",
              bmp24(TestImage(2, 2, Rgb{static_cast<std::uint8_t>(i), 0, 0})));
  getTexture("data\\early", 0);
  // The repeated request must not take another handle, or the base expected below would be 2
  // instead of 1.
  getTexture("data\\early", 0);
  EXPECT_EQ(lightTextureBase(), -1);
  loadLightTextures();
  EXPECT_EQ(lightTextureBase(), 1);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(textureName(1 + i), "data\\light" + std::to_string(i + 1));
    EXPECT_EQ(slotPixel(1 + i, 0, 0)[0], i + 1);
  }
  char asked[] = "data\\Light3";
  // The third light sits at base 1 plus 2. Finding it by name adds no slot, so the count stays at
  // 1 + 7 = 8.
  EXPECT_EQ(getTexture(asked, 0), 3);
  EXPECT_STREQ(asked, "data\\Light3");
  EXPECT_EQ(textureCount(), 8);
}

TEST_F(TextureTest, DestroyTexturesDeletesEveryObjectWithOneCallAndLogs) {
  setShowStats(true);
  writeFile("data/a.bmp", bmp24(TestImage(2, 2)));
  getTexture("data\\a", 0);
  // loadTexture takes a new slot each time, so one file is enough to get the handles 0, 1 and 2.
  loadTexture("data\\a", 0);
  loadTexture("data\\a", 0);
  // Only objects 1 and 2 can be tested this way: glIsTexture returns false for 0 even while the
  // default texture is in use.
  EXPECT_TRUE(glIsTexture(1));
  EXPECT_TRUE(glIsTexture(2));
  destroyTextures();
  EXPECT_FALSE(glIsTexture(1));
  EXPECT_FALSE(glIsTexture(2));
  EXPECT_NE(readFile("Demo.log").find("destroying textures\n"), std::string::npos);
}

TEST_F(TextureTest, ThePreloadListRequestsItsTexturesInOrderWithTheirWrapFlags) {
  setShowStats(true);
  for (const char* n : {"a", "b", "c", "d"})
    writeFile(std::string("data/") + n + ".bmp", bmp24(TestImage(2, 2)));
  // The list covers a flag of 1, a flag of 0, an empty line, a missing flag, a flag other than 0
  // and 1, and a repeated entry.
  writeFile("used_textures.log",
            "data\\a 1\n"
            "data\\B 0\n"
            "\n"
            "data\\c\n"
            "data\\d 7\n"
            "data\\a 1\n");
  preloadTextures("used_textures.log");
  // Four slots from five entries: the empty line and the repetition add nothing. The check is
  // fatal because the loop below indexes the slots.
  ASSERT_EQ(textureCount(), 4);
  const char* names[] = {"data\\a", "data\\b", "data\\c", "data\\d"};
  // Only the flag 1 turns wrapping on; both the missing flag and the 7 give 0.
  const unsigned char wraps[] = {1, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(textureName(i), names[i]);
    EXPECT_EQ(textureWrap(i), wraps[i]) << i;
  }
  const std::string log = readFile("Demo.log");
  EXPECT_NE(log.find("preloading texture data\\a w/ wrap\n"), std::string::npos);
  // The log shows the name as written in the list, while the slot's name is in lower case.
  EXPECT_NE(log.find("preloading texture data\\B\n"), std::string::npos);
  EXPECT_NE(log.find("preloading texture data\\c\n"), std::string::npos);
  EXPECT_NE(log.find("preloading texture data\\d\n"), std::string::npos);
}

TEST_F(TextureTest, AMissingPreloadListIsNoError) {
  preloadTextures("used_textures.log");
  EXPECT_EQ(textureCount(), 0);
}

TEST_F(TextureTest, TexturesAndMasksComeFromTheArchiveAndLooseFilesOfAnyCase) {
  TestImage mask(16, 16, Rgb{0, 0, 0});
  writeFile("zun.pak", buildArchive({{"data\\Packed.jpg", jpegBytes(quadrants())},
                                     {"data\\packed_mask.jpg", jpegBytes(mask)},
                                     {"data\\font.raw", fontBytes(patternLit)}}));
  // The archive has only just been written, so the file layer is closed and opened again to take
  // it in.
  pakExit();
  pakInit("zun.pak");
  const int packed = getTexture("data\\PACKED", 0);
  // Column 12 of memory row 15 is the picture's top right, hence green. The alpha of 0 shows that
  // the black mask was found in the archive too, although the request was in capitals.
  expectNear(slotPixel(packed, 12, 15), kGreen, 0, 3);
  loadStatFont("data\\font.raw");
  // The font takes the handle right after the packed picture, and its row 0 is the first row of
  // glyph 32.
  EXPECT_EQ(slotPixel(packed + 1, 0, 0)[0], patternLit(32, 0, 0) ? 255 : 0);

  // Here the folder, the file name and the extension all differ in case from the request, and the
  // file lies outside the archive.
  writeFile("data/Mixed/Case.BMP", bmp24(TestImage(2, 2, kBlue)));
  expectNear(slotPixel(getTexture("data\\mixed\\CASE", 0), 0, 0), kBlue, 255, 0);
}

TEST_F(TextureTest, NamesThatLeaveTheDataRootAreNotFound) {
  writeFile("data/x.bmp", bmp24(TestImage(2, 2)));
  // Followed literally, this path leads back to the picture just written, so the error shows that
  // the name itself is turned down. The request ends the process, so it runs in a child that must
  // exit with code 255. In the pattern a plain dot stands for each backslash and an escaped one
  // for a real dot.
  EXPECT_EXIT(getTexture("data\\..\\data\\x", 0), ::testing::ExitedWithCode(255),
              "Error: Texture data.\\.\\..data.x\\.bmp not found");
}
