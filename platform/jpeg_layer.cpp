#include "platform/jpeg_layer.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

struct JpegDecoder {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  std::jmp_buf escape;
  char* reason;  // the owning record's reason text
};

namespace {

void failDecoder(j_common_ptr info) {
  auto* decoder = reinterpret_cast<JpegDecoder*>(info->client_data);
  (*info->err->format_message)(info, decoder->reason);
  std::longjmp(decoder->escape, 1);
}

// A warning (a damaged or cut file) makes the read fail: a picture is decoded whole or not at all.
void noteMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  auto* decoder = reinterpret_cast<JpegDecoder*>(info->client_data);
  if (info->err->num_warnings++ == 0) (*info->err->format_message)(info, decoder->reason);
}

void setReason(JpegProperties* p, const char* text) {
  std::snprintf(p->reason, sizeof p->reason, "%s", text);
}

bool fitsDestination(const JpegProperties* p, std::size_t rowBytes) {
  const std::size_t stride = rowBytes + static_cast<std::size_t>(p->outputPadding);
  const std::size_t rows = static_cast<std::size_t>(p->outputHeight);
  return p->destination && p->outputPadding >= 0 &&
         (rows == 0 || (rows - 1) * stride + rowBytes <= p->destinationSize);
}

// The library leaves by longjmp on errors: nothing with a destructor lives in these frames.
int readParams(JpegProperties* p) {
  JpegDecoder* d = p->decoder;
  if (setjmp(d->escape)) return 1;
  jpeg_abort_decompress(&d->info);
  jpeg_mem_src(&d->info, p->source, static_cast<unsigned long>(p->sourceSize));
  d->errors.num_warnings = 0;
  jpeg_read_header(&d->info, TRUE);
  p->width = static_cast<int>(d->info.image_width);
  p->height = static_cast<int>(d->info.image_height);
  p->channels = d->info.num_components;
  return d->errors.num_warnings ? 1 : 0;
}

int readImage(JpegProperties* p) {
  JpegDecoder* d = p->decoder;
  if (readParams(p)) return 1;
  const bool grey = p->sourceColor == JpegColor::grey;
  if ((grey && p->channels != 1) || (!grey && p->channels != 3)) {
    setReason(p, "channel count differs from the described colour space");
    return 1;
  }
  if (p->outputColor != JpegColor::rgb || p->outputChannels != 3 || p->outputWidth != p->width ||
      p->outputHeight != p->height) {
    setReason(p, "output description does not match the picture");
    return 1;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(p->outputWidth) * 3;
  if (!fitsDestination(p, rowBytes)) {
    setReason(p, "destination buffer too small");
    return 1;
  }
  if (setjmp(d->escape)) return 1;
  d->info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d->info);
  if (d->info.output_width != static_cast<JDIMENSION>(p->outputWidth) ||
      d->info.output_height != static_cast<JDIMENSION>(p->outputHeight) ||
      d->info.output_components != 3) {
    jpeg_abort_decompress(&d->info);
    setReason(p, "decoder output differs from the description");
    return 1;
  }
  const std::size_t stride = rowBytes + static_cast<std::size_t>(p->outputPadding);
  while (d->info.output_scanline < d->info.output_height) {
    JSAMPROW row = p->destination + d->info.output_scanline * stride;
    jpeg_read_scanlines(&d->info, &row, 1);
  }
  jpeg_finish_decompress(&d->info);
  return d->errors.num_warnings ? 1 : 0;
}

// A freed decoder is kept set up for the next jpegInit, so pictures decoded one after the
// other (a film) do not create and destroy the library's decoder each time.
struct JpegLayerState {
  JpegDecoder* spare = nullptr;
};

JpegLayerState jpegLayer;

int createDecoder(JpegProperties* p) {
  auto* d = new (std::nothrow) JpegDecoder{};
  if (!d) return 1;
  d->reason = p->reason;
  d->info.err = jpeg_std_error(&d->errors);
  d->errors.error_exit = failDecoder;
  d->errors.emit_message = noteMessage;
  d->info.client_data = d;
  if (setjmp(d->escape)) {
    delete d;
    return 1;
  }
  jpeg_create_decompress(&d->info);
  p->decoder = d;
  return 0;
}

}  // namespace

int jpegInit(JpegProperties* p) {
  auto& s = jpegLayer;
  JpegDecoder* d = s.spare;
  if (!d) return createDecoder(p);
  s.spare = nullptr;
  d->reason = p->reason;
  p->decoder = d;
  return 0;
}

int jpegRead(JpegProperties* p, JpegReadMode mode) {
  if (!p->decoder) return 1;
  p->reason[0] = '\0';
  if (!p->source || p->sourceSize == 0) {
    setReason(p, "empty file");
    return 1;
  }
  return mode == JpegReadMode::paramsFromBuffer ? readParams(p) : readImage(p);
}

int jpegFree(JpegProperties* p) {
  auto& s = jpegLayer;
  JpegDecoder* d = p->decoder;
  if (!d) return 1;
  p->decoder = nullptr;
  d->reason = nullptr;
  if (!s.spare) {
    jpeg_abort_decompress(&d->info);  // back to the state of a new decoder, whatever it was in
    s.spare = d;
    return 0;
  }
  jpeg_destroy_decompress(&d->info);
  delete d;
  return 0;
}

void jpegLayerReset() {
  auto& s = jpegLayer;
  if (!s.spare) return;
  jpeg_destroy_decompress(&s.spare->info);
  delete s.spare;
  s.spare = nullptr;
}
