// zungen OUT: writes the bundled show. Every file is made here from code and content/ (the
// timeline content/show.json), into the loose tree OUT/ and the archive OUT/zun.pak, the same
// bytes at every run. The music renders on a second thread while the pictures are made.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "content/font_raw.h"
#include "content/intro_box.h"
#include "content/music.h"
#include "content/outtro_files.h"
#include "content/project.h"
#include "content/scene_alien.h"
#include "content/scene_fetus.h"
#include "content/scene_hell.h"
#include "content/show_files.h"
#include "content/show_scenes.h"
#include "content/show_textures.h"
#include "platform/installed_data.h"

namespace {

constexpr const char* kMusicName = "data\\zun.ogg";

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: zungen [--content DIR] OUT\n"
               "  writes the bundled show into OUT (loose files) and OUT/zun.pak\n");
}

// The show's sources: installed beside the data when zungen runs installed, else the source
// tree's content/ it was built from.
std::string defaultContentFolder() {
  if (const std::optional<std::string> installed = installedDataFolder()) {
    const std::string content = *installed + "/content";
    if (std::filesystem::is_regular_file(content + "/show.json")) return content;
  }
  return ZUN_CONTENT_DIR;
}

struct Options {
  std::string out;
  std::string content = defaultContentFolder();
};

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--content" && i + 1 < argc) {
      options.content = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return false;
    } else if (options.out.empty()) {
      options.out = arg;
    } else {
      return false;
    }
  }
  return !options.out.empty();
}

Bytes preloadList(const ShowFiles& show) {
  std::string text;
  for (const std::string& line : show.preload) text += line + "\n";
  return Bytes(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    printUsage(stdout);
    return 0;
  }
  if (!parseOptions(argc, argv, options)) {
    printUsage(stderr);
    return 2;
  }
  auto began = std::chrono::steady_clock::now();
  Bytes music;
  std::thread musicThread([&music] { music = encodeOggVorbis(renderMusic()); });

  ShowFiles show;
  addGlowTextures(show);
  addLogoTextures(show);
  addPictureTextures(show);
  addSceneFlares(show);
  addOuttroFiles(show);
  addIntroBoxFiles(show);
  addSceneFiles(show);
  addFetusScene(show);
  addAlienScene(show);
  addHellScene(show);
  show.add("data\\font.raw", makeRawFont());
  show.add("used_textures.log", preloadList(show));
  show.add("test.kvp", buildProject(options.content + "/show.json", options.out));

  musicThread.join();
  show.add(kMusicName, std::move(music));  // stored last: the player streams it to the end
  writeLooseTree(show, options.out);
  writeShowArchive(show, options.out + "/zun.pak");
  std::size_t bytes = 0;
  for (const ShowFile& f : show.files) bytes += f.data.size();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("zungen: %zu files, %zu bytes in %s, %.2f s\n", show.files.size(), bytes,
              options.out.c_str(), seconds);
  return 0;
}
