// BMP pictures: decoded as a texture, as a mask of a 64 x 64 texture and as a sequence frame
// into a buffer of 64 x 64 pixels. Every refusal is a step status, never a stop.

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "texture/picture.h"

namespace {

void decodeAs(const std::vector<std::uint8_t>& bytes, PictureRole role) {
  PictureRequest request;
  request.role = role;
  request.file = "data\\fuzz.bmp";
  request.maskFile = "data\\fuzz_mask.bmp";
  request.needWidth = 64;
  request.needHeight = 64;
  Picture picture;
  if (role == PictureRole::frame) {
    request.allocate = false;
    picture.pixels.assign(64 * 64 * 4, 0);
  }
  const PictureStep step = decodeBmp(bytes, request, picture);
  if (step.status == PictureStatus::ok && role != PictureRole::frame &&
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
    disagree("a %u x %u picture holds %zu bytes", picture.width, picture.height,
             picture.pixels.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("bmp");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  decodeAs(bytes, PictureRole::texture);
  decodeAs(bytes, PictureRole::mask);
  decodeAs(bytes, PictureRole::frame);
  return 0;
}
