#pragma once
// PNG files of 8-bit RGB pictures through libpng, written the same way every time (no time
// stamp or other varying chunk), so the same picture always gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

struct PngWriter {
  std::vector<const std::uint8_t*> rows;  // scratch: kept between pictures of one size
  std::string error;                      // why the last write failed
};

// Writes width x height RGB pixels given bottom row first, rows without padding (as glReadPixels
// returns them with a pack alignment of 1), as a PNG with its top row first. False with `error`.
bool pngWrite(PngWriter& writer, const char* path, const std::uint8_t* rgbBottomUp, int width,
              int height);
