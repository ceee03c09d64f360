// BMP pictures: the 14-byte file header, the 40-byte info header, an optional palette right
// behind it and the pixel rows right behind that (the header's pixel offset is not used).

#include <cstring>

#include "base/byte_cursor.h"
#include "texture/picture.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// A pixel byte can be 0 to 255, so a palette array of this size has an entry for each index an
// 8-bit picture can hold.
constexpr std::uint32_t kPaletteSize = 256;

struct BmpHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
};

// The fields of the 40-byte info header that the reader uses; the others are skipped.
BmpHeader parseInfoHeader(const std::uint8_t* info) {
  ByteCursor in{info, kInfoHeaderSize};
  std::uint32_t width = 0, height = 0;
  std::uint16_t planes = 0;
  BmpHeader h;
  in.skip(4);  // the header's size
  in.get32le(width);
  in.get32le(height);
  in.get16le(planes);
  in.get16le(h.bitsPerPixel);
  in.get32le(h.compression);
  in.skip(12);  // image size, pixels per metre across and up
  in.get32le(h.coloursUsed);
  // A negative stored side stays negative here, so messages show it as written. checkPictureSize
  // makes it unsigned again: -64 becomes 4294967232, which fails the size rule and is far over the
  // side limit.
  h.width = static_cast<std::int32_t>(width);
  h.height = static_cast<std::int32_t>(height);
  return h;
}

// Each entry is 4 bytes: blue, green, red and one that is ignored. The caller must make sure that
// count is at most kPaletteSize and that count * 4 bytes can be read.
void readPalette(const std::uint8_t* entries, std::uint32_t count, std::uint8_t (*rgba)[4]) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t blue = entries[i * 4], green = entries[i * 4 + 1], red = entries[i * 4 + 2];
    const bool magenta = blue == 255 && green == 0 && red == 255;
    rgba[i][0] = red;
    rgba[i][1] = green;
    rgba[i][2] = blue;
    rgba[i][3] = magenta ? 0 : 255;
  }
}

// Source rows lie rowBytes apart, padding included, while output rows are packed at width * 4
// bytes, so each side has its own stride. Depths other than 8 are read as 24-bit, so decodeBmp
// must refuse the rest first.
void convertRows(const std::uint8_t* rows, std::size_t rowBytes, const BmpHeader& h,
                 const std::uint8_t (*palette)[4], std::uint8_t* out) {
  const auto width = static_cast<std::size_t>(h.width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(h.height); ++y) {
    const std::uint8_t* src = rows + y * rowBytes;
    std::uint8_t* dst = out + y * width * 4;
    for (std::size_t x = 0; x < width; ++x, dst += 4) {
      if (h.bitsPerPixel == 8) {
        std::memcpy(dst, palette[src[x]], 4);
      } else {
        dst[0] = src[x * 3 + 2];
        dst[1] = src[x * 3 + 1];
        dst[2] = src[x * 3];
        dst[3] = 255;
      }
    }
  }
}

}  // namespace

PictureStep decodeBmp(const std::vector<std::uint8_t>& bytes, const PictureRequest& r,
                      Picture& picture) {
  PictureStep step;
  ByteCursor cursor{bytes.data(), bytes.size()};
  // On success the cursor stands at byte 54, where the palette or the first pixel row is taken
  // next.
  const std::uint8_t* info = cursor.skip(kFileHeaderSize) ? cursor.take(kInfoHeaderSize) : nullptr;
  if (!info)
    return failedStep(step, formattedText("texture %s ends inside its headers (%zu bytes)", fileRead(r),
                                           bytes.size()));
  const BmpHeader h = parseInfoHeader(info);
  // Filled in before the first check, so a step that refuses the picture still carries the
  // header's values.
  step.facts = {h.width, h.height, h.bitsPerPixel};
  step.headerRead = true;
  if (h.bitsPerPixel != 8 && h.bitsPerPixel != 24)
    return failedStep(
        step, formattedText("texture %s has %dbpp, must be 8 or 24!", r.file, h.bitsPerPixel));
  if (h.compression != 0)
    return failedStep(step, formattedText("texture %s has compression!", r.file));
  step = checkPictureSize(step, r);
  if (step.status != PictureStatus::ok) return step;

  // Zeroed because a file may hold fewer than 256 colours: a pixel index past the last entry then
  // gives transparent black.
  std::uint8_t palette[kPaletteSize][4] = {};
  if (h.bitsPerPixel == 8) {
    // A stored count of 0 stands for the full 256. With 16 colours, 64 bytes are taken and the
    // rows start right behind them.
    const std::uint32_t count = h.coloursUsed ? h.coloursUsed : kPaletteSize;
    if (count > kPaletteSize)
      return failedStep(
          step, formattedText("texture %s has %u palette colours, at most 256", fileRead(r), count));
    const std::uint8_t* entries = cursor.take(std::size_t{count} * 4);
    if (!entries)
      return failedStep(step, formattedText("texture %s ends inside its palette", fileRead(r)));
    readPalette(entries, count, palette);
  }

  // Sides are at most kMaxPictureSide here, so none of these products can overflow.
  const std::size_t width = static_cast<std::uint32_t>(h.width);
  const std::size_t height = static_cast<std::uint32_t>(h.height);
  // Rows are padded to whole 4-byte units. A 24-bit row of 3 pixels has 72 bits: (72 + 31) / 32 is
  // 3 units, so 12 bytes, of which 9 are pixels.
  const std::size_t rowBytes = (width * h.bitsPerPixel + 31) / 32 * 4;
  const std::uint8_t* rows = cursor.take(rowBytes * height);
  if (!rows)
    return failedStep(step,
                      formattedText("texture %s ends early: %zux%zu pixels need %zu bytes, "
                                     "%zu are left",
                                     fileRead(r), width, height, rowBytes * height, cursor.remaining()));
  // The picture is first written here, after the last check, so a refused file leaves it as it
  // was.
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  picture.pixels.assign(width * height * 4, 0);
  convertRows(rows, rowBytes, h, palette, picture.pixels.data());
  return step;
}
