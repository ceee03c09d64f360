#pragma once
// Pictures written by the tests: BMP files from their header fields, JPEG files through the
// JPEG library, and the raw 8 x 8 font. Pictures are given top row first, as one sees them.

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct TestImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // top row first
  TestImage(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  Rgb& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline void putLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

struct BmpFields {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
};

// The 14-byte file header and the 40-byte info header, then the given palette and rows.
inline std::string bmpBytes(const BmpFields& f, const std::string& palette,
                            const std::string& rows) {
  std::string out = "BM";
  putLe(out, static_cast<std::uint32_t>(54 + palette.size() + rows.size()), 4);
  putLe(out, 0, 4);
  putLe(out, static_cast<std::uint32_t>(54 + palette.size()), 4);
  putLe(out, 40, 4);
  putLe(out, static_cast<std::uint32_t>(f.width), 4);
  putLe(out, static_cast<std::uint32_t>(f.height), 4);
  putLe(out, 1, 2);
  putLe(out, f.bitsPerPixel, 2);
  putLe(out, f.compression, 4);
  putLe(out, static_cast<std::uint32_t>(rows.size()), 4);
  putLe(out, 2835, 4);
  putLe(out, 2835, 4);
  putLe(out, f.coloursUsed, 4);
  putLe(out, 0, 4);
  return out + palette + rows;
}

inline std::string bmp24(const TestImage& image) {
  std::string rows;
  const int padding = (4 - image.width * 3 % 4) % 4;
  for (int y = image.height - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      rows += {static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r)};
    }
    rows.append(static_cast<std::size_t>(padding), '\0');
  }
  return bmpBytes({image.width, image.height, 24, 0, 0}, "", rows);
}

// indices: top row first; the palette is written with as many entries as given.
inline std::string bmp8(int width, int height, const std::vector<Rgb>& palette,
                        const std::vector<std::uint8_t>& indices, std::uint32_t coloursUsed) {
  std::string table;
  for (const Rgb& c : palette)
    table += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r), '\0'};
  std::string rows;
  const int padding = (4 - width % 4) % 4;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x)
      rows.push_back(static_cast<char>(indices[std::size_t(y) * width + x]));
    rows.append(static_cast<std::size_t>(padding), '\0');
  }
  return bmpBytes({width, height, 8, 0, coloursUsed}, table, rows);
}

// Any JPEG libjpeg writes: components per pixel in the given colour space, each row filled by
// fillRow(y, row). Quality 100 without chroma subsampling, so flat areas come back within a step
// or two.
template <class FillRow>
std::string jpegFromRows(int width, int height, int components, J_COLOR_SPACE space,
                         FillRow fillRow) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(std::size_t(width) * std::size_t(components));
  while (info.next_scanline < info.image_height) {
    fillRow(static_cast<int>(info.next_scanline), row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

inline std::string jpegBytes(const TestImage& image, bool grey = false) {
  return jpegFromRows(image.width, image.height, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB,
                      [&](int y, std::uint8_t* row) {
                        for (int x = 0; x < image.width; ++x) {
                          const Rgb& p = image.at(x, y);
                          if (grey) {
                            row[x] = p.r;
                          } else {
                            row[x * 3] = p.r;
                            row[x * 3 + 1] = p.g;
                            row[x * 3 + 2] = p.b;
                          }
                        }
                      });
}

// The raw font: 128 glyphs of 8 x 8 pixels, 3 bytes a pixel; a pixel is lit when its first byte
// is 255. glyphLit decides which pixels are lit.
template <typename Lit>
std::string fontBytes(Lit glyphLit) {
  std::string out;
  for (int code = 0; code < 128; ++code)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool lit = glyphLit(code, x, y);
        out += {static_cast<char>(lit ? 255 : 7), '\x80', '\x80'};
      }
  return out;
}

// A pattern that tells glyphs apart row by row.
inline bool patternLit(int code, int x, int y) {
  const std::uint32_t bits = (static_cast<std::uint32_t>(code * 8 + y) * 2654435761u) >> 24;
  return bits >> x & 1;
}
