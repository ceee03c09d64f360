#pragma once
// Pictures while the generator works on them: 8-bit channels, top row first (as people look at
// them); the writers turn them into the files the player reads, bottom row first where the
// format wants it.

#include <cstdint>
#include <vector>

struct Rgb {
  std::uint8_t r, g, b;
};

// Colour in floats, 0 to 1 per channel; the generator's working form before quantising.
struct Colour {
  float r, g, b;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // width * height, top row first

  Image() = default;
  Image(int w, int h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, Rgb{0, 0, 0}) {}
  Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// One channel, 0 to 255: coverage of lettering, alpha masks, noise fields.
struct Grey {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> values;

  Grey() = default;
  Grey(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h, 0) {}
  std::uint8_t& at(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t toByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

inline Rgb toRgb(Colour c) { return Rgb{toByte(c.r), toByte(c.g), toByte(c.b)}; }

// A grey picture as an RGB image, for masks written as JPEG or BMP.
Image greyToImage(const Grey& grey);
