#pragma once
// JPEG decoding from memory in three steps, each returning 0 on success: jpegInit on a fresh
// properties record, jpegRead (first the parameters, then the whole image), jpegFree.
// The texture loaders rely on exactly these failure points.

#include <cstddef>
#include <cstdint>

enum class JpegColor { grey, yCbCr, rgb };
enum class JpegReadMode { paramsFromBuffer, imageFromBuffer };

struct JpegDecoder;  // the decoding library's state, owned by the record between init and free

constexpr int kJpegReasonSize = 160;

struct JpegProperties {
  // Input: the whole file in memory.
  const std::uint8_t* source = nullptr;
  std::size_t sourceSize = 0;
  JpegColor sourceColor = JpegColor::yCbCr;  // grey for 1 channel, yCbCr for 3

  // Filled in by the parameters read.
  int width = 0;
  int height = 0;
  int channels = 0;

  // Output: packed pixels, top row first, written only inside destination..+destinationSize.
  std::uint8_t* destination = nullptr;
  std::size_t destinationSize = 0;
  int outputWidth = 0;
  int outputHeight = 0;
  int outputChannels = 3;
  int outputPadding = 0;  // bytes after each row
  JpegColor outputColor = JpegColor::rgb;

  char reason[kJpegReasonSize] = {};  // why the last step failed, for messages
  JpegDecoder* decoder = nullptr;
};

// jpegFree keeps one decoder set up, which the next jpegInit takes: decoding a run of pictures
// sets the library up once.
int jpegInit(JpegProperties* properties);
int jpegRead(JpegProperties* properties, JpegReadMode mode);
int jpegFree(JpegProperties* properties);

// Releases the kept decoder; for tests.
void jpegLayerReset();
