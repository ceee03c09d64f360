// A JPEG texture with its mask, the way the texture manager loads them: the input's first two
// bytes give the texture file's length, the texture's bytes follow, and the rest is the mask
// (none when empty). Also decoded alone as a sequence frame into a 64 x 64 buffer.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "texture/texture_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("jpeg");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t length = data[0] | static_cast<std::size_t>(data[1]) << 8;
  const std::size_t textureSize = length < size - 2 ? length : size - 2;
  const std::uint8_t* texture = data + 2;
  const std::uint8_t* mask = texture + textureSize;
  const std::size_t maskSize = size - 2 - textureSize;

  resetEngine();
  writeBytes("data/fuzz.jpg", texture, textureSize);
  std::remove("data/fuzz_mask.jpg");
  if (maskSize > 0) writeBytes("data/fuzz_mask.jpg", mask, maskSize);
  try {
    Picture picture;
    TextureFileLoad load;
    loadTextureFile("data\\fuzz", picture, load);
    if (load.outcome == TextureOutcome::loaded &&
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
      disagree("a %u x %u texture holds %zu bytes", picture.width, picture.height,
               picture.pixels.size());
  } catch (const FatalError&) {
  }
  try {
    Picture frame;
    frame.pixels.assign(64 * 64 * 4, 0);
    TextureFileLoad load;
    std::vector<std::uint8_t> fileBytes;
    loadFrameFile("data\\fuzz.jpg", false, frame, load, fileBytes);
  } catch (const FatalError&) {
  }
  return 0;
}
