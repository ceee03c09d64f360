/*
 * Holds the steps that do not depend on a picture's file format: the size checks and the work on
 * finished RGBA pixels. A decoder passes its PictureStep through checkPictureSize once the header
 * is read and goes on only if the status is still ok. applyMask and reverseRows then change a
 * decoded picture in place.
 */
#include "texture/picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

bool passesSizeRule(std::uint32_t value) {
  // 64 is halved down to 1 and passes; 12 becomes 6, then 3, which is odd and above 1, so it
  // fails.
  while (value > 1) {
    if (value & 1) return false;
    value >>= 1;
  }
  return true;
}

PictureStep failedStep(PictureStep step, std::string message) {
  step.status = PictureStatus::failed;
  step.message = std::move(message);
  return step;
}

PictureStep checkPictureSize(PictureStep step, const PictureRequest& r) {
  const auto width = static_cast<std::uint32_t>(step.facts.width);
  const auto height = static_cast<std::uint32_t>(step.facts.height);
  // Tested before the side limit, so the status differs: a side of 10000 gives wrongSize, while
  // 16384 is a power of two and gives failed below.
  if (r.role == PictureRole::texture && (!passesSizeRule(width) || !passesSizeRule(height))) {
    step.status = PictureStatus::wrongSize;
    step.message = formattedText("texture %s isn't of correct size (%dx%d)", r.file,
                                  step.facts.width, step.facts.height);
    return step;
  }
  if (r.role == PictureRole::mask && (width != r.needWidth || height != r.needHeight))
    return failedStep(
        step, formattedText("Mask file %s has wrong size %dx%d\nNeeds %dx%d", r.maskFile,
                             step.facts.width, step.facts.height, static_cast<int>(r.needWidth),
                             static_cast<int>(r.needHeight)));
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return failedStep(step, formattedText("texture %s is too large (%ux%u, at most %u a side)",
                                           fileRead(r), width, height, kMaxPictureSide));
  return step;
}

void applyMask(Picture& picture, const Picture& mask) {
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  // Leaves the alpha unchanged if either buffer is too short for the picture's size.
  if (mask.pixels.size() < count * 4 || picture.pixels.size() < count * 4) return;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* m = &mask.pixels[i * 4];
    picture.pixels[i * 4 + 3] = static_cast<std::uint8_t>((m[0] + m[1] + m[2]) / 3);
  }
}

void reverseRows(Picture& picture) {
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
  if (picture.pixels.size() < rowBytes * picture.height) return;
  std::uint8_t chunk[1024];  // rows are swapped through the stack, a piece at a time
  // Row i trades places with its mirror row; with an odd height the middle row stays where it is.
  for (std::uint32_t i = 0; i < picture.height / 2; ++i) {
    std::uint8_t* a = &picture.pixels[i * rowBytes];
    std::uint8_t* b = &picture.pixels[(picture.height - 1 - i) * rowBytes];
    for (std::size_t at = 0; at < rowBytes; at += sizeof chunk) {
      // The last piece may be shorter: a row of 300 pixels is 1200 bytes, moved as 1024 and then
      // 176.
      const std::size_t n = std::min(sizeof chunk, rowBytes - at);
      std::memcpy(chunk, a + at, n);
      std::memcpy(a + at, b + at, n);
      std::memcpy(b + at, chunk, n);
    }
  }
}
