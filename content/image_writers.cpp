// JPEG through libjpeg into memory, and the two BMP forms, written byte by byte so that
// every byte of the file is defined.

#include "content/image_writers.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

// Turns finished pictures into complete files held in memory. JPEG goes through libjpeg one row at
// a time, while both BMP encoders put the headers first and then append pixel rows from the bottom
// up. The headers state sizes before any pixel exists, so the row length they assume and the
// padding the encoders add must agree. In the 8-bit form, pixel indices also depend on the order
// in which the palette was written.
Image greyToImage(const Grey& grey) {
  Image out(grey.width, grey.height);
  for (std::size_t i = 0; i < grey.values.size(); ++i) {
    std::uint8_t v = grey.values[i];
    out.pixels[i] = Rgb{v, v, v};
  }
  return out;
}

// ---------------------------------------------------------------- JPEG

Bytes encodeJpeg(const Image& image, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // Set before the compressor is created, since creation can already report errors. The standard
  // handler ends the process on a fatal error, so no call below checks for failure.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from null and zero, libjpeg allocates the buffer and grows it as needed; the caller
  // must free it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, and they overwrite quality, transform and coding
  // settings, so those follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // The integer transform gives the same bytes whatever vector unit the machine has.
  info.dct_method = JDCT_ISLOW;
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(image.width) * 3);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (info.next_scanline < info.image_height) {
    const Rgb* src = &image.at(0, static_cast<int>(info.next_scanline));
    for (int x = 0; x < image.width; ++x) {
      row[3 * x] = src[x].r;
      row[3 * x + 1] = src[x].g;
      row[3 * x + 2] = src[x].b;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // Pointer and size are final only after jpeg_finish_compress. Destroying the compressor does not
  // release this buffer, hence the separate free.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

// ---------------------------------------------------------------- BMP

namespace {

// Low byte first, as BMP requires.
void put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// Rounds a row up to a multiple of 4 bytes: 5 pixels of 3 bytes take 15, stored as 16.
int rowBytes(int width, int bytesPerPixel) { return (width * bytesPerPixel + 3) & ~3; }

void putHeaders(Bytes& out, const Image& image, int bitsPerPixel, int paletteEntries) {
  std::uint32_t pixelOffset = 14 + 40 + 4 * paletteEntries;
  std::uint32_t pixelBytes =
      static_cast<std::uint32_t>(rowBytes(image.width, bitsPerPixel / 8)) * image.height;
  out.push_back('B');
  out.push_back('M');
  put32(out, pixelOffset + pixelBytes);
  put32(out, 0);
  put32(out, pixelOffset);
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(image.width));
  // A positive height declares the bottom row first, matching the encoders' loops.
  put32(out, static_cast<std::uint32_t>(image.height));
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(bitsPerPixel));
  put32(out, 0);  // no compression
  put32(out, pixelBytes);
  put32(out, 2835);  // 72 dots per inch
  put32(out, 2835);
  put32(out, static_cast<std::uint32_t>(paletteEntries));
  put32(out, 0);
}

// 4 x 4 ordered dither thresholds, -0.5 to 0.4375 of one palette step.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Palette: entry 0 magenta, then a cube of 6 reds x 7 greens x 6 blues.
constexpr int kRedLevels = 6, kGreenLevels = 7, kBlueLevels = 6;

// floor(value / 255 * (levels - 1) + (threshold + 0.5) / 16), in integers.
int cubeLevel(int value, int levels, int threshold) {
  // With 6 levels, value 128 lies at 2.51: thresholds 0 to 7 give 2 and 8 to 15 give 3, so a flat
  // area mixes both equally. 0 and 255 keep their end levels at every threshold.
  int level = (value * (levels - 1) * 32 + (2 * threshold + 1) * 255) / (255 * 32);
  return level > levels - 1 ? levels - 1 : level;
}

std::uint8_t levelValue(int level, int levels) {
  return static_cast<std::uint8_t>(level * 255 / (levels - 1));
}

}  // namespace

Bytes encodeBmp24(const Image& image) {
  Bytes out;
  putHeaders(out, image, 24, 0);
  int pad = rowBytes(image.width, 3) - image.width * 3;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
    out.insert(out.end(), static_cast<std::size_t>(pad), 0);
  }
  return out;
}

Bytes encodeBmp8(const Image& image, const Grey& alpha) {
  // 253 entries, so every index fits in one byte.
  constexpr int entries = 1 + kRedLevels * kGreenLevels * kBlueLevels;
  Bytes out;
  putHeaders(out, image, 8, entries);
  out.insert(out.end(), {kMagenta.b, kMagenta.g, kMagenta.r, 0});
  // Red outermost and blue innermost: the index formula for pixels relies on this order.
  for (int r = 0; r < kRedLevels; ++r)
    for (int g = 0; g < kGreenLevels; ++g)
      for (int b = 0; b < kBlueLevels; ++b) {
        out.push_back(levelValue(b, kBlueLevels));
        out.push_back(levelValue(g, kGreenLevels));
        // The cube's own magenta corner must not read as transparent.
        bool magenta = r == kRedLevels - 1 && g == 0 && b == kBlueLevels - 1;
        out.push_back(static_cast<std::uint8_t>(levelValue(r, kRedLevels) - (magenta ? 1 : 0)));
        out.push_back(0);
      }
  int pad = rowBytes(image.width, 1) - image.width;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      // A palette index carries no partial alpha, so coverage is cut hard at 128.
      if (alpha.at(x, y) < 128) {
        out.push_back(0);
        continue;
      }
      const Rgb& p = image.at(x, y);
      int threshold = kBayer[y & 3][x & 3];
      int r = cubeLevel(p.r, kRedLevels, threshold);
      int g = cubeLevel(p.g, kGreenLevels, threshold);
      int b = cubeLevel(p.b, kBlueLevels, threshold);
      // The 1 skips the magenta entry. White has levels 5, 6, 5 and gets 1 + (5 * 7 + 6) * 6 + 5 =
      // 252, the last entry.
      out.push_back(static_cast<std::uint8_t>(1 + (r * kGreenLevels + g) * kBlueLevels + b));
    }
    out.insert(out.end(), static_cast<std::size_t>(pad), 0);
  }
  return out;
}
