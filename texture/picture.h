#pragma once
// Decoding of texture pictures, shared by the texture manager and zuntool, so both read files
// the same way. Nothing here reports: each step returns what happened with the player's
// message, and the caller decides whether to stop, warn or go on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"  // formattedText, for the messages

struct Picture {
  std::vector<std::uint8_t> pixels;  // RGBA, 4 bytes a pixel; empty for a refused picture
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct PictureFacts {  // what a file's header says
  std::int32_t width = 0;
  std::int32_t height = 0;  // a BMP may store negative values
  int depth = 0;            // bits per pixel; 8 per channel for a JPEG
};

enum class PictureStatus { ok, wrongSize, failed };

struct PictureStep {
  PictureStatus status = PictureStatus::ok;
  PictureFacts facts;
  bool headerRead = false;  // facts hold the header's values
  std::string message;  // the player's text for wrongSize and failed
};

// How a file is read: a texture passes the size rule, a mask must have its texture's size,
// a sequence frame has no size rule but must fit the buffer it is decoded into.
enum class PictureRole { texture, mask, frame };

struct PictureRequest {
  PictureRole role = PictureRole::texture;
  const char* file = "";        // the file named by format messages (a mask names its texture)
  const char* maskFile = "";    // a mask: its own name, for the size message
  std::uint32_t needWidth = 0;  // a mask: the texture's size
  std::uint32_t needHeight = 0;
  bool allocate = true;  // false: decode into the picture's existing buffer, which must fit
};

// The file actually read: a mask's own name, else the request's file. The BMP format
// messages name the texture's file; the checks added for damaged files name the file at fault.
inline const char* fileRead(const PictureRequest& r) {
  return r.role == PictureRole::mask ? r.maskFile : r.file;
}

// Pictures beyond this on a side are refused as damaged before anything is allocated.
constexpr std::uint32_t kMaxPictureSide = 8192;

// A power of two (or 0): shifted right while even, accepted on reaching 1 or 0.
bool passesSizeRule(std::uint32_t value);

// A Windows BMP of 8 or 24 bits without compression into RGBA, bottom row first as stored.
// An 8-bit pixel whose palette entry is pure magenta gets alpha 0.
PictureStep decodeBmp(const std::vector<std::uint8_t>& bytes, const PictureRequest& request,
                      Picture& picture);

// A JPEG of 1 or 3 channels into RGBA with alpha 255, top row first as decoded.
PictureStep decodeJpeg(const std::vector<std::uint8_t>& bytes, const PictureRequest& request,
                       Picture& picture);

// The step with status failed and the message.
PictureStep failedStep(PictureStep step, std::string message);

// The size rule for a texture, the texture's size for a mask, kMaxPictureSide for all.
PictureStep checkPictureSize(PictureStep step, const PictureRequest& request);

// Alpha of every picture pixel from the mask pixel at the same place: (r + g + b) / 3.
void applyMask(Picture& picture, const Picture& mask);

// Swaps rows so that the first row in memory is the other end of the picture.
void reverseRows(Picture& picture);
