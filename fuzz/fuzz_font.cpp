// The raw statistics font (data\font.raw) through the texture manager.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "texture/texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("font");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  resetEngine();
  writeBytes("data/font.raw", data, size);
  try {
    loadStatFont("data\\font.raw");
  } catch (const FatalError&) {
  }
  return 0;
}
