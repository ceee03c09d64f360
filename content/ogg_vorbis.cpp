// Ogg Vorbis through libsndfile into memory. libsndfile gives every new stream a serial number
// seeded from the clock; we replace it with a fixed one and mend each page's checksum, so the
// file depends on nothing but the samples.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sndfile.h>

#include "content/music.h"

namespace {

struct MemoryFile {
  Bytes data;
  sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base =
      whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? f->position : memoryLength(user));
  f->position = base + offset;
  return f->position;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t available = memoryLength(user) - f->position;
  if (count > available) count = available < 0 ? 0 : available;
  std::memcpy(out, f->data.data() + f->position, static_cast<std::size_t>(count));
  f->position += count;
  return count;
}

sf_count_t memoryWrite(const void* in, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  std::size_t end = static_cast<std::size_t>(f->position + count);
  if (end > f->data.size()) f->data.resize(end, 0);
  std::memcpy(f->data.data() + f->position, in, static_cast<std::size_t>(count));
  f->position += count;
  return count;
}

sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, not reflected, start 0.
std::uint32_t oggCrc(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= static_cast<std::uint32_t>(data[i]) << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000U) ? (crc << 1) ^ 0x04c11db7U : crc << 1;
  }
  return crc;
}

void put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "zungen: Ogg Vorbis: %s\n", what);
  std::exit(1);
}

// Every page: "OggS", version, flags, granule (8), serial (4) at 14, sequence (4), checksum
// (4) at 22, segment count at 26, the segment table, then the body.
void fixSerialNumbers(Bytes& file, std::uint32_t serial) {
  std::size_t at = 0;
  while (at + 27 <= file.size()) {
    if (std::memcmp(&file[at], "OggS", 4)) fail("page expected");
    std::size_t segments = file[at + 26];
    if (at + 27 + segments > file.size()) fail("short page header");
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s) body += file[at + 27 + s];
    std::size_t size = 27 + segments + body;
    if (at + size > file.size()) fail("short page");
    put32(&file[at + 14], serial);
    put32(&file[at + 22], 0);
    put32(&file[at + 22], oggCrc(&file[at], size));
    at += size;
  }
  if (at != file.size()) fail("trailing bytes");
}

constexpr std::uint32_t kStreamSerial = 0x216e757a;  // "zun!"
constexpr double kVorbisQuality = 0.45;              // libsndfile's 0..1 scale

}  // namespace

Bytes encodeOggVorbis(const std::vector<short>& stereo) {
  MemoryFile file;
  SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
  SF_INFO info{};
  info.samplerate = kMusicRate;
  info.channels = 2;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  if (!sound) fail(sf_strerror(nullptr));
  double quality = kVorbisQuality;
  sf_command(sound, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  // Small blocks: the encoder keeps a block's analysis on the stack.
  constexpr sf_count_t kBlock = 4096;
  sf_count_t frames = static_cast<sf_count_t>(stereo.size() / 2);
  for (sf_count_t at = 0; at < frames; at += kBlock) {
    sf_count_t n = frames - at < kBlock ? frames - at : kBlock;
    if (sf_writef_short(sound, stereo.data() + 2 * at, n) != n) fail(sf_strerror(sound));
  }
  sf_close(sound);
  fixSerialNumbers(file.data, kStreamSerial);
  return file.data;
}
