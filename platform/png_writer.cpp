/*
 * Encodes one bottom-up RGB picture as a PNG file. pngWrite builds a table of row pointers,
 * creates the libpng structures and leaves the encoding to writeRows, then releases everything on
 * success and failure alike. libpng errors reach writer.error through onPngError, which jumps back
 * into writeRows.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// zlib level 1 with the Sub filter: lossless all the same. On 1920 x 1080 frames of the bundled
// show it took 83 ms and 1.98 MB a frame, libpng's defaults 628 ms and 1.60 MB.
constexpr int kCompressionLevel = 1;

// libpng requires that its error handler not return; the text is copied before the jump because
// `message` may not outlive it.
void onPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Everything that needs destroying lives outside the function that may longjmp.
bool writeRows(png_structp png, png_infop info, std::FILE* file, int width, int height,
               const std::uint8_t* const* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool pngWrite(PngWriter& writer, const char* path, const std::uint8_t* rgbBottomUp, int width,
              int height) {
  writer.error.clear();
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  writer.rows.resize(static_cast<std::size_t>(height));
  // The table flips the picture without copying pixels: at height 3, row 0 points at source row 2.
  for (int y = 0; y < height; ++y)
    writer.rows[static_cast<std::size_t>(y)] = rgbBottomUp + stride * (height - 1 - y);
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    writer.error = std::strerror(errno);
    return false;
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer.error, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = info && writeRows(png, info, file, width, height, writer.rows.data());
  // Creation can fail without a message from the handler; one it did leave is kept.
  if (!info && writer.error.empty()) writer.error = "out of memory";
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at this close, so a full disk can first show here. An
  // earlier libpng error keeps its own text.
  if (std::fclose(file) != 0 && written) {
    writer.error = std::strerror(errno);
    written = false;
  }
  return written;
}
