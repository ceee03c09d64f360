// The preload list (used_textures.log): every line a texture name and a wrap flag, loaded
// through the texture manager. The scratch data root holds a few small textures of each kind
// for the names to find (fuzz_seeds writes the same ones into the list seeds).

#include <cstdint>

#include "content/image_writers.h"
#include "fuzz/fuzz_support.h"
#include "texture/texture.h"

namespace {

Image smallImage(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.at(x, y) = Rgb{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 40),
                           static_cast<std::uint8_t>(255 - x * 30)};
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("preload");
  writeBytes("data/stone.bmp", encodeBmp24(smallImage(4, 4)));
  writeBytes("data/glow.jpg", encodeJpeg(smallImage(8, 8), 90));
  writeBytes("data/glow_mask.jpg", encodeJpeg(smallImage(8, 8), 90));
  writeBytes("data/odd.bmp", encodeBmp24(smallImage(3, 4)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  resetEngine();
  writeBytes("data/used_textures.log", data, size);
  try {
    preloadTextures("data\\used_textures.log");
  } catch (const FatalError&) {
  }
  return 0;
}
