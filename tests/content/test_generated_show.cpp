// The show that the build generated: the same bytes from a second run, and files the player
// can read (sizes, formats, masks, the raw font, the music and the timeline's beat grid).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sndfile.h>
#include <sstream>

#include "scenes/scene_catalog.h"
#include "scenes/scene_helper_textures.h"
#include "tests/content/show_tree.h"
#include "tests/support/test_support.h"

namespace {

using Json = nlohmann::json;

// A power of two has a single bit set: 64 & 63 is 0, but 96 & 95 is 64. Zero would pass the bit
// test, hence the first condition.
bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

Json showJson() { return Json::parse(readFile(kShowDir / "show.json")); }

bool isPicture(const std::string& path) { return path.ends_with(".jpg") || path.ends_with(".bmp"); }

}  // namespace

// A suite name of its own, because GoogleTest does not let TEST and TEST_F share one.
class GeneratedShowTest : public ScratchDirTest {};

TEST_F(GeneratedShowTest, ASecondRunWritesTheSameBytes) {
  std::string out = (dir / "again").string();
  ASSERT_EQ(runCommand(kZungen.string() + " " + out + " >/dev/null"), 0);
  auto first = readTree(kShowDir), second = readTree(out);
  // Equal counts, together with finding each first path in the second tree, prove that both runs
  // wrote the same set of files.
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [path, bytes] : first) {
    ASSERT_TRUE(second.count(path)) << path;
    // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
    EXPECT_TRUE(second[path] == bytes) << path << " differs between runs";
  }
}

TEST(GeneratedShow, EveryTextureHasAPowerOfTwoSizeAFormatThePlayerReadsAndAMatchingMask) {
  auto files = readTree(kShowDir / "data");
  int textures = 0, masks = 0, palettes = 0;
  for (const auto& [path, bytes] : files) {
    if (!isPicture(path)) continue;
    PictureHeader h;
    ASSERT_TRUE(readPictureHeader(path, bytes, h)) << path;
    EXPECT_TRUE(powerOfTwo(h.width) && powerOfTwo(h.height))
        << path << " is " << h.width << "x" << h.height;
    if (path.ends_with(".bmp")) {
      EXPECT_EQ(h.infoSize, 40) << path;
      EXPECT_TRUE(h.bitsPerPixel == 8 || h.bitsPerPixel == 24) << path;
      EXPECT_EQ(h.compression, 0) << path;
      palettes += h.bitsPerPixel == 8;
    } else {
      EXPECT_TRUE(h.bitsPerPixel == 8 || h.bitsPerPixel == 24)
          << path << " has " << h.bitsPerPixel / 8 << " channels";
    }
    ++textures;
    std::size_t m = path.find("_mask.");
    if (m == std::string::npos) continue;
    ++masks;
    // For example "data/x_mask.jpg" becomes "data/x.jpg": the part before "_mask." plus the last
    // four characters.
    std::string base =
        path.substr(0, m) + path.substr(path.size() - 4);  // a mask has the texture's format
    // Must come before files[base], which would add an empty entry for a missing texture to the
    // map being walked.
    ASSERT_TRUE(files.count(base)) << path << " has no texture";
    PictureHeader t;
    ASSERT_TRUE(readPictureHeader(base, files[base], t));
    EXPECT_EQ(h.width, t.width) << path;
    EXPECT_EQ(h.height, t.height) << path;
  }
  // Lower bounds, so that an empty or half-written tree cannot pass by giving the loop nothing to
  // check.
  EXPECT_GT(textures, 50);
  EXPECT_GE(masks, 3);
  EXPECT_GE(palettes, 4);
}

TEST(GeneratedShow, EightBitSpritesAreTransparentThroughTheirMagentaEntryOnly) {
  for (const char* name : {"star1.bmp", "star4.bmp", "ring.bmp"}) {
    std::string bytes = readFile(kShowDir / "data" / name);
    PictureHeader h;
    ASSERT_TRUE(readPictureHeader(name, bytes, h));
    ASSERT_EQ(h.bitsPerPixel, 8);
    auto u8 = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    // The palette's colour count, low 16 bits. BMP lets 0 stand for a full palette, but here 0
    // would leave the magenta set empty and fail, so the file has to state its count.
    int colours = u8(46) | u8(47) << 8;
    std::set<int> magenta;
    // Palette entries are four bytes each, starting at offset 54: blue, green, red and a reserved
    // one. Magenta is full blue and red without green.
    for (int i = 0; i < colours; ++i)
      if (u8(54 + 4 * i) == 255 && u8(55 + 4 * i) == 0 && u8(56 + 4 * i) == 255) magenta.insert(i);
    ASSERT_EQ(magenta.size(), 1u) << name;
    std::size_t pixels = 54 + 4 * static_cast<std::size_t>(colours);
    // BMP rows are padded to four bytes, so this exact size holds only for widths that are
    // multiples of four. With 256 colours the pixels start at 54 + 1024 = 1078.
    ASSERT_EQ(bytes.size(), pixels + static_cast<std::size_t>(h.width) * h.height) << name;
    std::size_t clear = 0;
    // A set's count is 0 or 1, so this adds up the pixels that use the magenta index. The sprite
    // must have some of them, but not consist of them alone.
    for (std::size_t i = pixels; i < bytes.size(); ++i) clear += magenta.count(u8(i));
    EXPECT_GT(clear, 0u) << name;
    EXPECT_LT(clear, bytes.size() - pixels) << name;
  }
}

TEST(GeneratedShow, TheRawFontHoldsTheVisibleCharactersInEightByEightCells) {
  std::string font = readFile(kShowDir / "data" / "font.raw");
  // 128 glyphs x 64 pixels x 3 bytes. A glyph's data starts at its character code times 192, so
  // 'A' (65) is at byte 12480.
  ASSERT_EQ(font.size(), 24576u);
  auto lit = [&](int glyph) {
    int n = 0;
    for (int i = 0; i < 64 * 3; ++i) {
      auto b = static_cast<std::uint8_t>(font[glyph * 192 + i]);
      EXPECT_TRUE(b == 0 || b == 255) << "glyph " << glyph;
      n += b == 255;
    }
    // Three bytes make one pixel, so the count of lit bytes is divided by 3.
    return n / 3;
  };
  // Control characters and the space must be blank.
  for (int g = 0; g <= 32; ++g) EXPECT_EQ(lit(g), 0) << "glyph " << g;
  EXPECT_GE(lit('.'), 2);
  for (char c : std::string("fpsavgtime0123456789%AZ"))
    EXPECT_GE(lit(c), 8) << "glyph '" << c << "'";
  EXPECT_NE(font.substr('0' * 192, 192), font.substr('8' * 192, 192));
}

// The music is 97 bars of 2 s: it outlasts the show, follows the storyboard's acts (the breaks
// and the pads-alone opening are quieter than the acts around them), never reaches full scale
// and rings out to silence at its end.
TEST(GeneratedShow, TheMusicOutlastsTheShowFollowsItsActsAndNeverClips) {
  // libsndfile wants the format field zeroed before a file is opened for reading; sf_open then
  // fills in the rest.
  SF_INFO info{};
  std::string path = (kShowDir / "data" / "zun.ogg").string();
  SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  ASSERT_EQ(info.channels, 2);
  ASSERT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.frames, 194 * 44100);
  EXPECT_GE(static_cast<double>(info.frames) / info.samplerate,
            showJson()["totalTime"].get<double>());
  // Samples are interleaved, left then right, so the buffer holds two floats per frame, while
  // sf_readf_float counts whole frames.
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * 2);
  ASSERT_EQ(sf_readf_float(sound, samples.data(), info.frames), info.frames);
  sf_close(sound);

  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  EXPECT_LT(peak, 0.95f) << "the mix clips";
  auto rmsDb = [&](double from, double to) {  // seconds
    // The time is cut to a whole frame before doubling, so a stretch starts on a left sample: 8 s
    // gives frame 352800 and index 705600.
    std::size_t a = static_cast<std::size_t>(from * 44100) * 2,
                b = static_cast<std::size_t>(to * 44100) * 2;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
    // The tiny addend keeps the logarithm finite: pure silence comes out as -200 dB.
    return 10 * std::log10(sum / double(b - a) + 1e-20);
  };
  struct Quieter {
    const char* what;
    double from, to;              // the quieter stretch, s
    double louderFrom, louderTo;  // the stretch it is quieter than
  };
  const Quieter cases[] = {
      {"pads alone", 0, 8, 24, 48},
      {"first break", 48, 60, 24, 48},
      {"first break", 48, 60, 60, 88},
      {"second break", 104, 116, 88, 104},
      {"second break", 104, 116, 116, 144},
      {"outro's pads", 180, 190, 144, 164},
  };
  // 3 dB is about half the power, so a stretch that is only marginally quieter does not pass.
  for (const Quieter& c : cases)
    EXPECT_LT(rmsDb(c.from, c.to), rmsDb(c.louderFrom, c.louderTo) - 3)
        << c.what << " (" << c.from << "-" << c.to << " s) against " << c.louderFrom << "-"
        << c.louderTo << " s";
  EXPECT_GT(rmsDb(116, 164), -20) << "the drop and the finale are loud";
  EXPECT_LT(rmsDb(193.95, 194), -60) << "the last chord rings out to silence";
}

TEST(GeneratedShow, TicksAreTheBeatsAndPartsStartOnThem) {
  Json show = showJson();
  double total = show["totalTime"].get<double>(), beat = 0.5;
  const Json& ticks = show["ticks"];
  // Both ends have a tick: a show of 10 s would need 10 / 0.5 + 1 = 21. Half a second is exact in
  // binary, so the products k * beat carry no rounding.
  ASSERT_EQ(ticks.size(), static_cast<std::size_t>(total / beat) + 1);
  for (std::size_t k = 0; k < ticks.size(); ++k) EXPECT_DOUBLE_EQ(ticks[k].get<double>(), k * beat);
  double previous = 0;
  for (const Json& part : show["parts"]) {
    double pos = part["pos"].get<double>();
    // A start at 12.5 leaves 0, one at 12.25 leaves 0.25 and fails.
    EXPECT_DOUBLE_EQ(std::fmod(pos, beat), 0.0) << part["name"];
    // Equal starts are allowed, since parts on different tracks may begin together.
    EXPECT_GE(pos, previous) << part["name"] << ": parts must be in order of pos";
    EXPECT_LE(pos + part["length"].get<double>(), total) << part["name"];
    previous = pos;
  }
}

// Every function that a scene of the player registers is called at least once, and nothing else.
TEST(GeneratedShow, TheShowCallsEveryFunctionOfEverySceneAndUsesEveryParameterType) {
  std::set<std::string> functions, types, registered;
  std::set<int> tracks;
  Json show = showJson();
  for (const Json& part : show["parts"]) {
    tracks.insert(part["track"].get<int>());
    for (const Json& call : part["calls"]) {
      functions.insert(call["scene"].get<std::string>() + "." +
                       call["function"].get<std::string>());
      for (const Json& p : call["parameters"]) types.insert(p["type"].get<std::string>());
    }
  }
  // The catalog is an array of table pointers that ends with a null pointer.
  for (const SceneTable* const* table = sceneCatalog(); *table; ++table)
    for (const SceneFunctionEntry& entry : (*table)->functions)
      registered.insert(std::string((*table)->sceneName) + "." + entry.name);
  // Set equality works both ways: it reports a registered function that is not called as well as a
  // call to one that is not registered. Repeated calls count once.
  EXPECT_EQ(functions, registered);
  EXPECT_EQ(types, (std::set<std::string>{"constant", "linear", "spline", "sine", "string"}));
  EXPECT_GE(tracks.size(), 5u);
}

TEST(GeneratedShow, EveryTextureTheShowNamesIsInTheTree) {
  auto files = readTree(kShowDir);
  // Texture names use backslashes and carry no extension, while the tree's keys use slashes;
  // either picture format will do.
  auto has = [&](const std::string& name) {
    std::string path = name;
    for (char& c : path)
      if (c == '\\') c = '/';
    return files.count(path + ".jpg") || files.count(path + ".bmp");
  };
  // For names that already include their extension.
  auto exists = [&](const std::string& name) {
    std::string path = name;
    for (char& c : path)
      if (c == '\\') c = '/';
    return files.count(path) > 0;
  };
  Json show = showJson();
  for (const Json& part : show["parts"])
    for (const Json& call : part["calls"]) {
      const Json& ps = call["parameters"];
      std::string f = call["function"].get<std::string>();
      const std::string scene = call["scene"].get<std::string>();
      if (scene == "SceneOuttro" && f.starts_with("preload")) {
        const std::string name = ps[0]["string"].get<std::string>();
        // preloadFont takes a texture name without extension; the other preload functions name a
        // complete file.
        EXPECT_TRUE(f == "preloadFont" ? has(name) : exists(name)) << part["name"] << ": " << name;
        continue;
      }
      if (scene == "SceneLayerParticles" && f == "loadFlare") {
        const std::string flare = ps[0]["string"].get<std::string>();
        EXPECT_TRUE(has(flare)) << part["name"] << ": " << flare;
        continue;
      }
      // The SceneHelper calls that get past this line must have a picture name as their first
      // parameter.
      if (scene != "SceneHelper" || f == "fadeScreen" || f == "setViewport") continue;
      std::string name = ps[0]["string"].get<std::string>();
      if (f == "drawMovie") {
        // Parameters 5 and 6 are the first and last picture number, both included. The name loses
        // its five-character "data\" prefix, so "data\clip" from 3 to 5 needs data/clip3.jpg,
        // clip4.jpg and clip5.jpg, without leading zeros.
        for (int n = ps[5]["const"].get<int>(); n <= ps[6]["const"].get<int>(); ++n)
          EXPECT_TRUE(files.count("data/" + name.substr(5) + std::to_string(n) + ".jpg"))
              << name << n;
        continue;
      }
      EXPECT_TRUE(has(name)) << part["name"] << ": " << name;
      if (f == "drawZunLogo") {
        // The logo comes as a pair: the last two characters of the given name are replaced by 02
        // to find the partner.
        EXPECT_TRUE(has(name.substr(0, name.size() - 2) + "02")) << name;
      }
    }
  // SceneHelper's own textures, by its table.
  for (const char* logo : kSceneHelperLogoTextures) EXPECT_TRUE(has(logo)) << logo;
  for (const auto& pair : kSceneHelperWordTextures)
    for (const char* word : pair) EXPECT_TRUE(has(word)) << word;
  EXPECT_TRUE(has(kSceneHelperBackdropTexture));
  for (int i = 1; i <= 7; ++i) EXPECT_TRUE(has("data\\light" + std::to_string(i)));
  EXPECT_TRUE(has("data\\flare_normal"));
  // The scenes' own: each scene file of the catalog and every picture its materials name.
  for (const SceneTable* const* table = sceneCatalog(); *table; ++table) {
    const char* sceneFile = (*table)->needs.sceneFile;
    // A scene without a scene file has no materials to follow.
    if (!sceneFile) continue;
    // Swaps the five characters of the "data\" prefix for "data/" and adds the extension, to match
    // the tree's keys.
    const std::string name = std::string(sceneFile).replace(0, 5, "data/") + ".ase";
    ASSERT_TRUE(files.count(name)) << name;
    std::istringstream scene(files[name]);
    for (std::string line; std::getline(scene, line);) {
      const std::size_t at = line.find("*BITMAP \"");
      if (at == std::string::npos) continue;
      // The searched text is 9 characters long, quote included. For *BITMAP "c:\maps\a.jpg" at
      // position 0 the closing quote is at 22, so 22 - 0 - 9 = 13 characters are taken.
      const std::string path = line.substr(at + 9, line.rfind('"') - at - 9);
      // Only the name after the last backslash counts. Without a backslash, npos + 1 wraps to 0
      // and the whole path is kept.
      const std::string file = path.substr(path.rfind('\\') + 1);
      EXPECT_TRUE(files.count("data/" + file)) << name << ": " << file;
    }
  }
  // What the 3D scenes' code fetches by name: beams, maps, flares and sky boxes.
  for (const char* map :
       {"data\\vollight", "data\\fetus_skin", "data\\chrome", "data\\flare_shine"})
    EXPECT_TRUE(has(map)) << map;
  for (const char* face : {"top", "bot", "nor", "wes", "sou", "eas"})
    EXPECT_TRUE(has(std::string("data\\monster") + face)) << face;
  for (const char* face : {"top", "bottom", "north", "west", "south", "east"})
    EXPECT_TRUE(has(std::string("data\\hell") + face)) << face;
  for (const char* flare : {"data\\copperbar", "data\\flare_vectorball", "data\\flare_smoke1",
                            "data\\flare_smoke2", "data\\flare_smoke3", "data\\flare_smoke4"})
    EXPECT_TRUE(has(flare)) << flare;
}

TEST(GeneratedShow, ThePreloadListNamesTexturesWithTheirWrapFlags) {
  auto files = readTree(kShowDir);
  // at() throws when the list is absent, which fails the test, where operator[] would give an
  // empty list.
  std::istringstream list(files.at("used_textures.log"));
  std::string name;
  int flag, lines = 0;
  std::vector<std::string> order;
  while (list >> name >> flag) {
    ++lines;
    EXPECT_TRUE(flag == 0 || flag == 1) << name;
    std::string path = name;
    for (char& c : path)
      if (c == '\\') c = '/';
    EXPECT_TRUE(files.count(path + ".jpg") || files.count(path + ".bmp")) << name;
    order.push_back(name);
  }
  EXPECT_GT(lines, 5);
  // drawBitmap's variants are consecutive handles: the star sprites must be listed in a row.
  auto star = std::find(order.begin(), order.end(), "data\\star1");
  ASSERT_NE(star, order.end());
  ASSERT_LE(star + 4, order.end());
  for (int i = 1; i < 4; ++i) EXPECT_EQ(star[i], "data\\star" + std::to_string(i + 1));
}

// The dispatcher runs at most 16 parts in one frame; more would be dropped.
TEST(GeneratedShow, NoMomentHasMoreThanSixteenActiveParts) {
  Json show = showJson();
  int most = 0;
  for (const Json& part : show["parts"]) {
    double t = part["pos"].get<double>();  // the count only grows where a part begins
    int active = 0;
    for (const Json& other : show["parts"]) {
      double pos = other["pos"].get<double>();
      // A part is active from its start up to, but not including, its end: one that ends at 10 s
      // does not overlap one that starts at 10 s. The comparison adds 0 or 1.
      active += pos <= t && t < pos + other["length"].get<double>();
    }
    most = std::max(most, active);
  }
  EXPECT_LE(most, 16);
  // Also guards the test itself: with no parts, the upper limit would hold trivially.
  EXPECT_GE(most, 4);  // several tracks at once
}

// The player binds every call of the generated project to a registered scene function.
TEST(GeneratedShow, ThePlayerCanBindEveryCallOfTheProject) {
  // The tool's exit status carries the verdict; a crash gives -1 from runCommand and fails as
  // well.
  EXPECT_EQ(runCommand(kZuntool.string() + " kvp check " + (kShowDir / "test.kvp").string()), 0);
}
