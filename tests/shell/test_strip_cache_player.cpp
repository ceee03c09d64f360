// The player end to end with --strip-cache on a copy of the generated show (zun.pak alone): the
// first start builds the strips and writes every scene's data\<scene>.kvf, the second reads
// them, and a cache cut short is found, built again and written anew with the same bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "tests/shell/player_fixture.h"

namespace {

// The player's runs on the generated show in place of the fixture's smallest one.
class StripCachePlayerTest : public PlayerTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(ZUN_BINARY_DIR) / "play" / "zun.pak",
                               dir / "zun.pak");
  }
  // One start (the fixture's three frames): what Demo.log says of each scene's strip cache.
  std::map<std::string, std::string> start() {
    std::filesystem::remove("Demo.log");
    EXPECT_EQ(play("--no-sound --stats --strip-cache"), 0) << errors;
    const std::string log = readFile("Demo.log");
    std::map<std::string, std::string> caches;
    const std::regex line(R"(strip cache data\\(\w+)\.kvf ([^\n]*))");
    for (std::sregex_iterator m(log.begin(), log.end(), line), end; m != end; ++m) {
      std::string& said = caches[(*m)[1]];
      said += (said.empty() ? "" : " | ") + (*m)[2].str();
    }
    return caches;
  }
  static std::string cacheFile(const std::string& scene) { return "data/" + scene + ".kvf"; }
};

}  // namespace

TEST_F(StripCachePlayerTest, TheFirstStartWritesTheCachesTheSecondReadsThemACutOneIsRebuilt) {
  const auto first = start();
  ASSERT_TRUE(first.contains("SceneFetus")) << "the scene with the most meshes keeps a cache";
  std::map<std::string, std::string> files;
  for (const auto& [scene, said] : first) {
    EXPECT_EQ(said, "not found, building the strips | written") << scene;
    EXPECT_TRUE(std::filesystem::exists(cacheFile(scene))) << scene;  // empty without meshes
    files[scene] = readFile(cacheFile(scene));
  }
  EXPECT_NE(readFile("Demo.log").find(" fans "), std::string::npos) << "the build logs its counts";

  const auto second = start();
  EXPECT_EQ(second.size(), first.size());
  for (const auto& [scene, said] : second) EXPECT_EQ(said, "read") << scene;
  EXPECT_EQ(readFile("Demo.log").find(" fans "), std::string::npos) << "nothing was built";

  const std::string& whole = files["SceneFetus"];
  writeFile(cacheFile("SceneFetus"), whole.substr(0, whole.size() - 6));
  const auto third = start();
  EXPECT_EQ(third.at("SceneFetus").rfind("does not fit scene SceneFetus (", 0), 0u)
      << third.at("SceneFetus");
  EXPECT_TRUE(third.at("SceneFetus").ends_with(", building the strips again | written"))
      << third.at("SceneFetus");
  EXPECT_EQ(readFile(cacheFile("SceneFetus")), whole);
  EXPECT_EQ(third.size(), first.size());
  for (const auto& [scene, said] : third) {
    if (scene != "SceneFetus") {
      EXPECT_EQ(said, "read") << scene;
    }
  }
}
