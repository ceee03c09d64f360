#pragma once
// PNG files read back through libpng, for the tests of what a capture writes.

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, rows without padding
  const std::uint8_t* at(int x, int y) const { return rgb.data() + (y * width + x) * 3; }
};

// An empty picture when the file is missing or no PNG.
inline PngPicture readPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  PngPicture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
  return picture;
}
