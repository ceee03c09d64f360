/*
 * Turns a texture name or a frame's file name into finished pixels, bottom row first. A named
 * texture is looked for as JPEG and then as BMP, decoded, given the alpha of its mask file if
 * there is one, and turned over if it was a JPEG. A frame is a JPEG without a mask. Nothing is
 * reported here: outcome, message and log lines are left in the TextureFileLoad for the caller.
 */
#include "texture/texture_file.h"

#include <cstdio>
#include <cstring>

#include "assets/pak.h"

namespace {

void setFatal(TextureFileLoad& load, const std::string& message) {
  load.outcome = TextureOutcome::fatal;
  load.message = message;
}

// Only tests whether the file opens; the handle is closed at once, and the contents are read later
// by a separate call.
bool canOpen(const char* file) {
  const int handle = pakOpen(file, "rb");
  if (handle < 0) return false;
  pakClose(handle);
  return true;
}

PictureStep decode(TextureFormat format, const std::vector<std::uint8_t>& bytes,
                   const PictureRequest& request, Picture& picture) {
  return format == TextureFormat::jpeg ? decodeJpeg(bytes, request, picture)
                                       : decodeBmp(bytes, request, picture);
}

// The mask is the file name without its extension plus "_mask" and the same extension.
void readMask(TextureFileLoad& load, Picture& picture) {
  // Both extensions are 4 characters long. "data\light1.jpg" has 15, so the first 11 are kept and
  // the mask is "data\light1_mask.jpg".
  const std::size_t stem = std::strlen(load.file) - 4;
  std::snprintf(load.maskFile, sizeof load.maskFile, "%.*s_mask%s", static_cast<int>(stem),
                load.file, load.format == TextureFormat::jpeg ? ".jpg" : ".bmp");
  std::vector<std::uint8_t> bytes;
  // A missing mask is no error: the picture keeps the alpha its decoder gave it.
  if (!pakReadWholeFile(load.maskFile, bytes)) {
    load.log.push_back(formattedText("mask file %s not found, cancelling\n", load.maskFile));
    return;
  }
  load.maskFound = true;
  load.log.push_back(formattedText("mask file %s found, opening\n", load.maskFile));
  PictureRequest request;
  request.role = PictureRole::mask;
  request.file = load.file;
  request.maskFile = load.maskFile;
  request.needWidth = picture.width;
  request.needHeight = picture.height;
  Picture mask;
  load.mask = decode(load.format, bytes, request, mask);
  if (load.mask.status != PictureStatus::ok) return setFatal(load, load.mask.message);
  // Overwrites the alpha of every pixel, including the 0 that a magenta palette entry received.
  applyMask(picture, mask);
}

}  // namespace

void loadTextureFile(const char* name, Picture& picture, TextureFileLoad& load) {
  picture = Picture{};
  std::snprintf(load.file, sizeof load.file, "%s.jpg", name);
  load.format = TextureFormat::jpeg;
  if (!canOpen(load.file)) {
    std::snprintf(load.file, sizeof load.file, "%s.bmp", name);
    load.format = TextureFormat::bmp;
  }
  std::vector<std::uint8_t> bytes;
  load.found = pakReadWholeFile(load.file, bytes);
  // With neither file present, the message names the .bmp, the last one tried.
  if (!load.found) return setFatal(load, formattedText("Texture %s not found", load.file));
  PictureRequest request;
  request.file = load.file;
  load.texture = decode(load.format, bytes, request, picture);
  if (load.texture.status == PictureStatus::failed) return setFatal(load, load.texture.message);
  if (load.texture.status == PictureStatus::wrongSize) {
    // Both sides go back to 0 with the pixels, so the caller stores an empty slot. No mask is
    // looked for.
    picture = Picture{};
    load.outcome = TextureOutcome::emptySlot;
    load.message = load.texture.message;
    return;
  }
  readMask(load, picture);
  if (load.outcome == TextureOutcome::fatal) return;
  // Must come after the mask, which was decoded in the same row order as the picture; turning only
  // the picture first would put the alpha on upside down. BMP rows are already bottom first.
  if (load.format == TextureFormat::jpeg) reverseRows(picture);
}

void loadFrameFile(const char* file, bool allocate, Picture& picture, TextureFileLoad& load,
                   std::vector<std::uint8_t>& bytes) {
  std::snprintf(load.file, sizeof load.file, "%s", file);
  load.format = TextureFormat::jpeg;
  load.found = pakReadWholeFile(file, bytes);
  if (!load.found) return setFatal(load, formattedText("Texture %s not found", file));
  PictureRequest request;
  request.role = PictureRole::frame;
  request.file = file;
  // If false, the picture must arrive with its old pixels, because the decoder writes into that
  // buffer and fails if it is too small.
  request.allocate = allocate;
  load.texture = decode(TextureFormat::jpeg, bytes, request, picture);
  if (load.texture.status != PictureStatus::ok) return setFatal(load, load.texture.message);
  reverseRows(picture);
}
