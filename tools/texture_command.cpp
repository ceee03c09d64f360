// zuntool texture info NAME: what the player's texture manager would make of a texture name,
// read from the data root in the working directory with the player's own readers.

#include <cstdio>
#include <cstring>

#include "assets/pak.h"
#include "texture/texture.h"
#include "texture/texture_file.h"
#include "tools/commands.h"

namespace {

// Shows how the player's loader treats one texture name. textureInfo lowers the name's case, lets
// loadTextureFile fill a TextureFileLoad and closes the archive; the printers then work from that
// record alone. The status is 1 for a fatal outcome or an overlong name and 2 for wrong usage, so
// a texture that ends as an empty slot still gives 0.
const char* formatName(TextureFormat format) {
  return format == TextureFormat::jpeg ? "JPEG" : "BMP";
}

void printFacts(const TextureFileLoad& load) {
  const PictureFacts& f = load.texture.facts;
  // Width, height and depth are shown only once a header has been read.
  if (!load.texture.headerRead) {
    std::printf("size: unknown (the header cannot be read)\n");
    return;
  }
  std::printf("size: %dx%d, %d bits per pixel\n", f.width, f.height, f.depth);
  // Each side must pass by itself: 256x128 passes, 256x100 fails.
  const bool passes = passesSizeRule(static_cast<std::uint32_t>(f.width)) &&
                      passesSizeRule(static_cast<std::uint32_t>(f.height));
  std::printf("size rule: %s\n", passes ? "passes (powers of two)" : "fails (not powers of two)");
}

void printMask(const TextureFileLoad& load) {
  // An empty mask name means no search took place. It is tested first, or the next branch would
  // report a nameless file as not found.
  if (!load.maskFile[0]) {
    std::printf("mask: not looked for\n");
  } else if (!load.maskFound) {
    std::printf("mask: %s not found\n", load.maskFile);
  } else if (load.mask.status == PictureStatus::ok) {
    std::printf("mask: %s found, size matches\n", load.maskFile);
  } else {
    std::printf("mask: %s found, unusable\n", load.maskFile);
  }
}

void printOutcome(const TextureFileLoad& load) {
  // No newline is added, so each log line has to bring its own.
  for (const std::string& line : load.log) std::printf("log: %s", line.c_str());
  switch (load.outcome) {
    case TextureOutcome::loaded:
      std::printf("player: loads it\n");
      break;
    case TextureOutcome::emptySlot:
      std::printf("player: warning \"%s\", then an empty texture\n", load.message.c_str());
      break;
    case TextureOutcome::fatal:
      std::printf("player: error \"%s\", the show stops\n", load.message.c_str());
      break;
  }
}

int textureInfo(const char* requested) {
  // kTextureNameSize includes the terminating zero, so the longest name accepted is one character
  // shorter and the copy below cannot cut it.
  if (std::strlen(requested) >= kTextureNameSize) {
    std::printf("player: error \"Texture name %s is longer than %d characters\", the show stops\n",
                requested, kTextureNameSize - 1);
    return 1;
  }
  char name[kTextureNameSize];
  std::snprintf(name, sizeof name, "%s", requested);
  // Only A to Z change, so "Wall.BMP" becomes "wall.bmp" and other bytes stay as typed.
  for (char* c = name; *c; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  pakInit("zun.pak");
  Picture picture;
  TextureFileLoad load;
  loadTextureFile(name, picture, load);
  pakExit();
  std::printf("texture: %s\n", name);
  std::printf("file: %s (%s)%s\n", load.file, formatName(load.format),
              load.found ? "" : ", not found");
  if (load.found) printFacts(load);
  printMask(load);
  printOutcome(load);
  return load.outcome == TextureOutcome::fatal ? 1 : 0;
}

}  // namespace

int runTextureCommand(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[0], "info") != 0) {
    std::fprintf(stderr, "usage: zuntool texture info NAME   (run in a data root)\n");
    return 2;
  }
  return textureInfo(argv[1]);
}
