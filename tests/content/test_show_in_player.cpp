// The generated show as the player reads it: from a folder that holds nothing but zun.pak,
// every texture through the player's texture manager, the font, the preload list and the music
// entry, which must be the archive's last.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "assets/pak.h"
#include "tests/content/show_tree.h"
#include "tests/support/test_support.h"
#include "texture/texture.h"

namespace {

// Masks and film pictures are left out because the caller compares its number of loads with
// textureCount(): a path that gets no slot of its own would break that equality. The match is
// case-sensitive and expects forward slashes, as in "data/film1.jpg".
bool isTexture(const std::string& path) {
  bool picture = path.ends_with(".jpg") || path.ends_with(".bmp");
  return picture && path.find("_mask.") == std::string::npos && !path.starts_with("data/film");
}

// Turns a tree path into the name getTexture takes: "data/a.bmp" becomes "data\a". It cuts four
// characters blindly, so the path must have passed isTexture, whose extensions are both that long.
std::string assetName(const std::string& path) {
  std::string name = path.substr(0, path.size() - 4);
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

}  // namespace

class ShowInPlayerTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // The copy needs dir, so the base SetUp has to run first. pakInit then gets a bare file name
    // and depends on the working directory holding this copy.
    std::filesystem::copy_file(kPlayDir / "zun.pak", dir / "zun.pak");
    // Slots live outside the fixture. Without the reset, textures of an earlier test in the same
    // process would spoil the exact textureCount() checks.
    textureManagerReset();
    pakInit("zun.pak");
  }
  void TearDown() override {
    pakExit();
    ScratchDirTest::TearDown();
  }
};

TEST_F(ShowInPlayerTest, ThePlayFolderHoldsOnlyTheArchive) {
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(kPlayDir)) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "zun.pak");
  }
  // An empty folder would pass the loop without one check, so the count has to be tested too.
  EXPECT_GE(entries, 1);
}

TEST_F(ShowInPlayerTest, EveryTextureLoadsFromTheArchiveAtItsFileSize) {
  openTestWindow();
  // The loose tree supplies the list of names and the expected sizes, while the pixels come
  // through the texture manager.
  auto files = readTree(kShowDir);
  int loaded = 0;
  for (const auto& [path, bytes] : files) {
    if (!isTexture(path)) continue;
    PictureHeader header;
    ASSERT_TRUE(readPictureHeader(path, bytes, header)) << path;
    int handle = getTexture(assetName(path).c_str(), 0);
    const TextureSlot& slot = textureSlot(handle);
    EXPECT_EQ(slot.width, static_cast<std::uint32_t>(header.width)) << path;
    EXPECT_EQ(slot.height, static_cast<std::uint32_t>(header.height)) << path;
    // Four bytes per pixel: a 64 by 32 picture must give 8192 bytes, whatever depth its file has.
    EXPECT_EQ(slot.pixels.size(), std::size_t(header.width) * header.height * 4) << path;
    ++loaded;
  }
  // Fails if two paths share a slot or if a load takes a second one. The lower bound after it
  // keeps an empty tree from passing as 0 == 0.
  EXPECT_EQ(textureCount(), loaded);
  EXPECT_GT(loaded, 50);
}

TEST_F(ShowInPlayerTest, MasksAndMagentaGiveTheSpritesTransparency) {
  openTestWindow();
  for (const char* name :
       {"data\\flare_normal", "data\\zun_substract", "data\\bars", "data\\star1", "data\\ring"}) {
    const TextureSlot& slot = textureSlot(getTexture(name, 0));
    int clear = 0, solid = 0;
    // Starts at 3 and steps by 4 to visit the alpha bytes alone. Values from 1 to 200 count as
    // neither clear nor solid, so soft edges don't disturb the test.
    for (std::size_t i = 3; i < slot.pixels.size(); i += 4) {
      clear += slot.pixels[i] == 0;
      solid += slot.pixels[i] > 200;
    }
    EXPECT_GT(clear, 0) << name;
    EXPECT_GT(solid, 0) << name;
  }
  const TextureSlot& opaque = textureSlot(getTexture("data\\back_nebula", 0));
  for (std::size_t i = 3; i < opaque.pixels.size(); i += 4) ASSERT_EQ(opaque.pixels[i], 255);
}

// Light i glows in the colours of its index: red for bit 4, green for 2, blue for 1.
TEST_F(ShowInPlayerTest, TheSevenLightsGlowInTheirColourIndex) {
  openTestWindow();
  loadLightTextures();
  for (int i = 1; i <= 7; ++i) {
    // The seven lights occupy consecutive handles, with light 1 at the base itself, hence the - 1.
    const TextureSlot& slot = textureSlot(lightTextureBase() + i - 1);
    ASSERT_GT(slot.width, 0u);
    double sum[3] = {};
    for (std::size_t p = 0; p < slot.pixels.size(); p += 4)
      for (int c = 0; c < 3; ++c) sum[c] += slot.pixels[p + c];
    // Channels are judged against the strongest one, so a light's overall brightness doesn't
    // matter.
    double strongest = std::max({sum[0], sum[1], sum[2]});
    for (int c = 0; c < 3; ++c) {
      // Channel 0 tests bit 4, channel 1 bit 2, channel 2 bit 1. Light 5 (4 + 1) must therefore
      // have strong red and blue, with green under half of the strongest.
      bool lit = i & (4 >> c);
      if (lit)
        EXPECT_GT(sum[c], strongest * 0.8) << "light " << i << " channel " << c;
      else
        EXPECT_LT(sum[c], strongest * 0.5) << "light " << i << " channel " << c;
    }
  }
}

TEST_F(ShowInPlayerTest, TheFilmPlaysThroughOneSlot) {
  openTestWindow();
  int first = loadTextureFrame("data\\film", "data\\film1.jpg");
  // Has to be a copy: later frames go into the same slot, and a reference would end up compared
  // with itself.
  std::vector<std::uint8_t> picture = textureSlot(first).pixels;
  for (int n = 2; n <= 16; ++n) {
    std::string file = "data\\film" + std::to_string(n) + ".jpg";
    EXPECT_EQ(loadTextureFrame("data\\film", file.c_str()), first);
  }
  EXPECT_NE(textureSlot(first).pixels, picture);
  EXPECT_EQ(textureCount(), 1);
}

TEST_F(ShowInPlayerTest, TheFontAndThePreloadListLoad) {
  openTestWindow();
  loadStatFont("data\\font.raw");
  int font = getTexture("statFont", 0);
  EXPECT_EQ(textureSlot(font).width, 8u);
  EXPECT_EQ(textureSlot(font).height, 1024u);
  preloadTextures("used_textures.log");
  int noise = getTexture("data\\noise", 1);
  EXPECT_EQ(textureWrap(noise), 1);
  // The font and the noise texture account for two slots at most, so the preload list must have
  // filled the others.
  EXPECT_GT(textureCount(), 10);
}

TEST_F(ShowInPlayerTest, TheMusicIsTheArchivesLastEntry) {
  int handle = pakOpen("data\\zun.ogg", "rb");
  ASSERT_GE(handle, 0);
  std::uint32_t offset = pakEntryOffset(handle);
  std::string loose = readFile(kShowDir / "data" / "zun.ogg");
  // The entry's end must be the archive's end: an entry of 50 bytes at offset 100 needs an archive
  // of exactly 150 bytes. This also requires the music to be stored at its full size.
  EXPECT_EQ(offset + loose.size(), std::filesystem::file_size("zun.pak"));
  std::string archived(loose.size(), '\0');
  EXPECT_EQ(pakRead(archived.data(), 1, archived.size(), handle), archived.size());
  EXPECT_TRUE(archived == loose);
  pakClose(handle);
}

// The show as it ships: a folder with nothing but zun.pak plays its first frames and ends well.
// The player writes nothing but the compact twins of the archive's scene files, beside them;
// a second start reads them and writes nothing.
TEST_F(ShowInPlayerTest, ThePlayerStartsTheShowFromTheArchiveAlone) {
  // Closes the archive in this process before the player opens it. TearDown calls pakExit again,
  // so a second call has to be harmless.
  pakExit();
  const std::string zun = (std::filesystem::path(ZUN_BINARY_DIR) / "zun").string();
  const std::string play = zun + " --batch --no-sound --windowed --mode 640x480:32 --frames 30";
  EXPECT_EQ(runCommand(play), 0);
  const auto archived = readTree(kShowDir);
  std::map<std::string, std::filesystem::file_time_type> twins;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string path = std::filesystem::relative(e.path(), dir).string();
    if (path == "zun.pak" || (e.is_directory() && path == "data")) continue;
    // Swaps the extension to find the source: "data/skull.kv3" is accepted if the tree has
    // "data/skull.ase". Any other file or folder fails the test.
    const bool twin = path.ends_with(".kv3") &&
                      archived.count(path.substr(0, path.size() - 4) + ".ase");
    EXPECT_TRUE(twin) << path << " written by the player";
    twins[path] = e.last_write_time();
  }
  // Names two twins outright, since a player that wrote nothing would pass the loop above.
  EXPECT_TRUE(twins.count("data/water_alien.kv3"));
  EXPECT_TRUE(twins.count("data/skull.kv3"));
  EXPECT_EQ(runCommand(play), 0);
  for (const auto& [path, written] : twins)
    EXPECT_EQ(std::filesystem::last_write_time(dir / path), written) << path << " written again";
}
