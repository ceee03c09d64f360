// fuzz_seeds SHOW OUT: writes the seed corpus of every fuzz target into OUT/<target>/, made by
// the writers the tests and the show use (the ASE writer, the picture and font writers, the
// archive, stream, strip and vector-ball encoders, the project compiler) and taken from the
// bundled show in the folder SHOW (zungen's output). Seeds are made at fuzz time, never kept.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pak_writer.h"
#include "assets/zip_stream.h"
#include "content/ase_writer.h"
#include "content/font_raw.h"
#include "content/image_writers.h"
#include "content/show_files.h"
#include "fuzz/fuzz_scenes.h"
#include "fuzz/fuzz_support.h"
#include "scene/scene.h"
#include "scene/strip_cache.h"
#include "scenes/vector_ball_file.h"
#include "tools/kvp_codec.h"

namespace fs = std::filesystem;

namespace {

// Both folders are absolute paths set by main before the working directory changes.
fs::path out;
fs::path show;

// A name must be unique within its target, since the same name leads to the same path.
void seed(const char* target, const std::string& name, const Bytes& bytes) {
  fs::create_directories(out / target);
  writeWholeFile((out / target / name).string(), bytes);
}

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A file of the bundled show, when it is there (seeds from the writers alone are enough).
void seedFromShow(const char* target, const char* file) {
  const fs::path path = show / file;
  // Only the file name is kept: data/star1.bmp of the show becomes OUT/bmp/star1.bmp.
  if (fs::is_regular_file(path))
    seed(target, fs::path(file).filename().string(), readWholeFile(path.string()));
}

// Red grows with x and green with y, so mirrored or swapped axes give another picture. The
// division is by the width, not by width - 1, so 255 is not reached: at width 8 the last column
// has red 7 * 255 / 8 = 223.
Image testImage(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.at(x, y) = Rgb{static_cast<std::uint8_t>(x * 255 / width),
                           static_cast<std::uint8_t>(y * 255 / height), 255};
  return image;
}

// The ase and twin targets both take scene text as input, so each gets the same seeds.
void seedScenes() {
  const std::string rich = aseText(fuzzRichScene());
  AseScene lit;
  lit.comment = "AsciiExport Version  2,00 - lit";
  lit.meshes.push_back(aseBox("Box01", 4, 4, 4));
  lit.lights.push_back(aseOmni("Omni01", {0, 0, 10}, {1, 1, 1}));
  const std::string small = aseText(lit);
  for (const char* target : {"ase", "twin"}) {
    seed(target, "rich.ase", textBytes(rich));
    seed(target, "lit.ase", textBytes(small));
    seedFromShow(target, "data/layer_particles.ase");
    seedFromShow(target, "data/layer_rays.ase");
  }
}

void seedPictures() {
  const Image picture = testImage(8, 8);
  Grey alpha(8, 8);
  alpha.at(3, 3) = 255;
  seed("bmp", "rgb.bmp", encodeBmp24(picture));
  seed("bmp", "paletted.bmp", encodeBmp8(picture, alpha));
  seedFromShow("bmp", "data/star1.bmp");
  seedFromShow("bmp", "data/back_tile.bmp");

  // The jpeg target's input: the texture's length in two bytes, the texture, the mask.
  const Bytes texture = encodeJpeg(picture, 80);
  const Bytes mask = encodeJpeg(testImage(8, 8), 60);
  // Low byte first, as the jpeg target reads it back: a texture of 700 bytes gives 188 and 2, and
  // 188 + 2 * 256 = 700. Two bytes hold lengths up to 65535, so the picture has to stay small.
  Bytes both{static_cast<std::uint8_t>(texture.size()),
             static_cast<std::uint8_t>(texture.size() >> 8)};
  both.insert(both.end(), texture.begin(), texture.end());
  // Copied before the mask is appended; the target then finds no bytes after the texture and
  // writes no mask file.
  Bytes alone = both;
  both.insert(both.end(), mask.begin(), mask.end());
  seed("jpeg", "with_mask", both);
  seed("jpeg", "alone", alone);
  // Width and height differ here, unlike in the square pictures above, and again no mask follows.
  const Bytes grey = encodeJpeg(testImage(16, 4), 95);
  Bytes wide{static_cast<std::uint8_t>(grey.size()), static_cast<std::uint8_t>(grey.size() >> 8)};
  wide.insert(wide.end(), grey.begin(), grey.end());
  seed("jpeg", "wide", wide);

  seed("font", "font.raw", makeRawFont());
  // The names match stone.bmp, glow.jpg and odd.bmp, which the preload target puts into its data
  // root. The last line leaves out the wrap flag on purpose of variety: the three lines cover 1, 0
  // and none.
  seed("preload", "list.log", textBytes("data\\stone 1\ndata\\glow 0\ndata\\odd\n"));
  seedFromShow("preload", "used_textures.log");
}

void seedArchive() {
  std::vector<PakWriterEntry> entries;
  // An entry brings its content in the second field, or names a file to take it from in the third,
  // as the show's entries do below. With both empty the entry has no bytes.
  entries.push_back({"data\\list.txt", "line one\r\nline two\n", ""});
  entries.push_back({"data\\empty", "", ""});
  entries.push_back({"test.kvp", "0.17\nbytes", ""});
  const fs::path path = out / "pak" / "small.pak";
  // The archive writer is given a path directly and does not pass through seed, so the folder is
  // made here; show.pak goes into it too.
  fs::create_directories(path.parent_path());
  std::string error;
  if (!writePakArchive(path.string(), entries, error)) throw FatalError{error};
  std::vector<PakWriterEntry> fromShow;
  for (const char* file : {"data\\scroller.txt", "used_textures.log", "data\\star1.bmp"}) {
    std::string name = file;
    std::string loose = name;
    // The archive keeps the name with backslashes, while the lookup on disk needs slashes:
    // data\star1.bmp is looked for as data/star1.bmp in the show folder.
    for (char& c : loose) if (c == '\\') c = '/';
    if (fs::is_regular_file(show / loose)) fromShow.push_back({name, "", (show / loose).string()});
  }
  if (!fromShow.empty() &&
      !writePakArchive((out / "pak" / "show.pak").string(), fromShow, error))
    throw FatalError{error};
}

// Written under the scratch data root (zipSave writes only there), then taken as seeds.
void seedStream(const char* name, const std::uint8_t* bytes, std::uint32_t length) {
  // The scratch folder starts out empty, so the first stream makes data; for later ones this does
  // nothing. Each call writes the same stream.kv3, so it is read back before the next call
  // replaces it.
  fs::create_directories("data");
  std::string failure;
  if (!zipSave("data\\stream.kv3", bytes, length, failure)) throw FatalError{failure};
  seed("zip_stream", name, readWholeFile("data/stream.kv3"));
}

void seedStreams() {
  // The long run of one letter compresses well, and the differing text on both sides shows whether
  // the read resumes correctly after it.
  const std::string text = "a stream of some length, " + std::string(300, 'z') + " and its end";
  seedStream("text.kv3", reinterpret_cast<const std::uint8_t*>(text.data()),
             static_cast<std::uint32_t>(text.size()));
  const std::uint8_t six[] = {1, 2, 3, 4, 5, 6};
  seedStream("six.kv3", six, 6);
  // The length is 0, so six only supplies a valid pointer.
  seedStream("empty.kv3", six, 0);
}

void seedStripsAndBalls() {
  // Built by the same function the strip target uses, so the encoded records fit the meshes they
  // will be decoded against.
  const auto scene = stripCacheScene();
  seed("strips", "box_and_ball.kvf", encodeStripCache(*scene));
  // The first ball keeps its default values; the other two change one field each.
  std::vector<VectorBall> balls(3);
  balls[1].x = 2;
  balls[2].intensity = 0.5f;
  seed("vector_balls", "three.kvv", encodeVectorBalls(balls));
  // An empty list gives a file without balls, the smallest one the encoder writes.
  seed("vector_balls", "none.kvv", encodeVectorBalls({}));
  seedFromShow("vector_balls", "data/balls_zun.kvv");
}

// The smallest project here has a single part that fills the whole time, 0 to 10, and makes no
// calls.
void seedProjects() {
  const std::string minimal =
      R"({"version": "0.17", "startTime": 0, "totalTime": 10,)"
      R"( "parts": [{"name": "silence", "pos": 0, "length": 10, "calls": []}]})";
  seed("project", "minimal.kvp", compileProject(minimal, "test.kvp"));
  seedFromShow("project", "test.kvp");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds SHOW OUT\n");
    return 2;
  }
  // Resolved before enterScratchFolder changes the working directory. A relative OUT would
  // otherwise end up in the scratch folder, which is removed at exit.
  show = fs::absolute(argv[1]);
  out = fs::absolute(argv[2]);
  enterScratchFolder("seeds");
  try {
    // The first exception ends the run with status 1; seeds already written stay in OUT.
    seedScenes();
    seedPictures();
    seedArchive();
    seedStreams();
    seedStripsAndBalls();
    seedProjects();
  } catch (const FatalError& error) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.text.c_str());
    return 1;
  } catch (const KvpError& error) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
