/*
 * Writes a PCM WAV file whose header is valid from the start. wavOpen writes a header for zero
 * frames; wavAppend puts samples after those already counted, then rewrites the two size fields.
 * Every write names its offset, so the descriptor's file position plays no part, and `frames`
 * alone decides where the next samples go.
 */
#include "platform/wav_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "WAV samples are written as they are");

namespace {

// The RIFF size is the data size plus 36 and must fit 32 bits, which leaves 4294967259 bytes for
// samples.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kWavHeaderSize - 8);

void put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
  put16(at, value);
  put16(at + 2, value >> 16);
}

// One 16-bit sample per channel: 4 bytes for stereo.
std::uint32_t frameBytes(const WavWriter& wav) {
  return static_cast<std::uint32_t>(wav.channels) * 2;
}

bool writeAll(int fd, const void* bytes, std::size_t count, off_t at) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t n = pwrite(fd, p, count, at);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write sets no errno, so one is supplied for the caller.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    p += n;
    at += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// The two sizes that grow: the RIFF chunk's (offset 4) and the data chunk's (offset 40).
bool writeSizes(const WavWriter& wav) {
  // For 100 stereo frames the data size is 400 and the RIFF size 436.
  const std::uint32_t data = static_cast<std::uint32_t>(wav.frames * frameBytes(wav));
  std::uint8_t size[4];
  put32(size, data + kWavHeaderSize - 8);
  if (!writeAll(wav.fd, size, 4, 4)) return false;
  put32(size, data);
  return writeAll(wav.fd, size, 4, 40);
}

}  // namespace

bool wavOpen(WavWriter& wav, const char* path, int sampleRate, int channels) {
  wav = WavWriter{};
  wav.fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (wav.fd < 0) return false;
  wav.channels = channels;
  wav.sampleRate = sampleRate;
  std::uint8_t h[kWavHeaderSize] = {};
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, kWavHeaderSize - 8);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);  // size of the format chunk
  put16(h + 20, 1);   // integer PCM
  put16(h + 22, static_cast<std::uint32_t>(channels));
  put32(h + 24, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 44100 Hz stereo gives 176400.
  put32(h + 28, static_cast<std::uint32_t>(sampleRate) * frameBytes(wav));
  put16(h + 32, frameBytes(wav));
  put16(h + 34, 16);  // bits per sample
  std::memcpy(h + 36, "data", 4);
  if (writeAll(wav.fd, h, sizeof h, 0)) return true;
  // Closing the file may change errno, so the write's error is put back afterwards.
  const int error = errno;
  wavClose(wav);
  errno = error;
  return false;
}

bool wavAppend(WavWriter& wav, const std::int16_t* samples, std::size_t frames) {
  // Checked before anything is written, so the 32-bit sizes can't wrap.
  if ((wav.frames + frames) * frameBytes(wav) > kMaxDataBytes) {
    errno = EFBIG;
    return false;
  }
  const off_t at = static_cast<off_t>(kWavHeaderSize + wav.frames * frameBytes(wav));
  if (!writeAll(wav.fd, samples, frames * frameBytes(wav), at)) return false;
  // Counted only after a full write: if the samples fail, the next append starts at the same
  // offset and overwrites the partial ones.
  wav.frames += frames;
  return writeSizes(wav);
}

void wavClose(WavWriter& wav) {
  if (wav.fd >= 0) close(wav.fd);
  wav.fd = -1;
}
