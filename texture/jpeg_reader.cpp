// JPEG pictures through the JPEG layer: parameters first, then the size checks, then the image
// into the picture's buffer, widened in place to RGBA.

#include "platform/jpeg_layer.h"
#include "texture/picture.h"

namespace {

// The player's text first; the file and the decoder's reason on a second line.
std::string decoderMessage(const char* text, const char* file, const JpegProperties& p) {
  if (p.reason[0]) return formattedText("%s\n%s: %s", text, file, p.reason);
  return formattedText("%s\n%s", text, file);
}

PictureStep stop(PictureStep step, JpegProperties& p) {
  jpegFree(&p);
  return step;
}

bool reserve(Picture& picture, const PictureRequest& r, std::size_t bytes) {
  if (r.allocate) {
    picture.pixels.assign(bytes, 0);
    return true;
  }
  return picture.pixels.size() >= bytes;
}

// Packed RGB at the start of the buffer becomes RGBA; from the last pixel back, so no source
// byte is overwritten before it is read.
void widenToRgba(std::uint8_t* pixels, std::size_t count) {
  for (std::size_t i = count; i-- > 0;) {
    pixels[i * 4 + 2] = pixels[i * 3 + 2];
    pixels[i * 4 + 1] = pixels[i * 3 + 1];
    pixels[i * 4] = pixels[i * 3];
    pixels[i * 4 + 3] = 255;
  }
}

}  // namespace

PictureStep decodeJpeg(const std::vector<std::uint8_t>& bytes, const PictureRequest& r,
                       Picture& picture) {
  PictureStep step;
  JpegProperties p;
  if (jpegInit(&p)) return failedStep(step, decoderMessage("ijlInit() failed", fileRead(r), p));
  p.source = bytes.data();
  p.sourceSize = bytes.size();
  if (jpegRead(&p, JpegReadMode::paramsFromBuffer))
    return stop(failedStep(step, decoderMessage("ijlRead(Params) failed", fileRead(r), p)), p);
  step.facts = {p.width, p.height, p.channels * 8};
  step.headerRead = true;
  step = checkPictureSize(step, r);
  if (step.status != PictureStatus::ok) return stop(step, p);

  const std::size_t count = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
  if (!reserve(picture, r, count * 4))
    return stop(failedStep(step, formattedText("picture %s (%dx%d) is larger than the texture "
                                                "it replaces (%zu bytes)",
                                                r.file, p.width, p.height, picture.pixels.size())),
                p);
  if (p.channels != 1 && p.channels != 3)
    return stop(failedStep(step, formattedText("strange JPEG format\n%s has %d channels", fileRead(r),
                                                p.channels)),
                p);
  p.sourceColor = p.channels == 1 ? JpegColor::grey : JpegColor::yCbCr;
  p.destination = picture.pixels.data();
  p.destinationSize = picture.pixels.size();
  p.outputWidth = p.width;
  p.outputHeight = p.height;
  p.outputChannels = 3;
  p.outputPadding = 0;
  p.outputColor = JpegColor::rgb;
  if (jpegRead(&p, JpegReadMode::imageFromBuffer))
    return stop(failedStep(step, decoderMessage("ijlRead(image) failed", fileRead(r), p)), p);
  jpegFree(&p);
  widenToRgba(picture.pixels.data(), count);
  picture.width = static_cast<std::uint32_t>(p.width);
  picture.height = static_cast<std::uint32_t>(p.height);
  return step;
}
