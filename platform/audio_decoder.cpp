/*
 * Turns a byte range of a file into 16-bit samples through libsndfile and keeps a ring filled
 * ahead of the device callback. openAudioDecoder opens the file, fills the start of the ring on
 * the caller's thread, then starts the decode thread, which repeats fillOnce under the mutex.
 * Samples reach the ring directly, or through an SDL converter when channels or rate differ from
 * the device. The callback takes bytes without the mutex, so a seek needs its caller to hold the
 * callback off during resetTo; prefill then restores a cushion.
 */
#include "platform/audio_decoder.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/audio.h"

namespace {

// Must stay a power of two, because ByteRing wraps its counters with a mask of size - 1.
constexpr std::size_t kRingBytes = std::size_t{1} << 17;  // about 0.74 s at 44100 Hz
constexpr sf_count_t kChunkFrames = 2048;
constexpr std::size_t kPrefillBytes = 16384;               // about 93 ms at 44100 Hz
// The callback never notifies the decode thread, so this timeout is how freed ring space gets
// noticed.
constexpr auto kIdleWait = std::chrono::milliseconds(5);

// ---- libsndfile virtual I/O over a window of a file descriptor ----

sf_count_t windowLength(void* user) { return static_cast<FileWindow*>(user)->size; }

// A target past the end is accepted; the next read there returns 0.
sf_count_t windowSeek(sf_count_t offset, int whence, void* user) {
  auto& w = *static_cast<FileWindow*>(user);
  sf_count_t target = offset;
  if (whence == SEEK_CUR) target += w.position;
  if (whence == SEEK_END) target += w.size;
  if (target < 0) return -1;
  w.position = target;
  return w.position;
}

// pread leaves the descriptor's own offset alone, so w.position is the only cursor. With base
// 1000, size 500 and position 450, a request for 100 bytes asks for 50 at file offset 1450. The
// end of the window and a read error both return 0.
sf_count_t windowRead(void* out, sf_count_t count, void* user) {
  auto& w = *static_cast<FileWindow*>(user);
  const sf_count_t left = std::max<sf_count_t>(0, w.size - w.position);
  const sf_count_t wanted = std::min(count, left);
  const ssize_t got = pread(w.fd, out, static_cast<std::size_t>(wanted), w.base + w.position);
  if (got <= 0) return 0;
  w.position += got;
  return got;
}

sf_count_t windowWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t windowTell(void* user) { return static_cast<FileWindow*>(user)->position; }

SF_VIRTUAL_IO windowIo = {windowLength, windowSeek, windowRead, windowWrite, windowTell};

// After a failure the descriptor stays in w, and the AudioFile destructor closes it.
bool openFileWindow(FileWindow& w, const char* fileName, std::uint32_t offset) {
  w.fd = open(fileName, O_RDONLY | O_CLOEXEC);
  if (w.fd < 0) return false;
  struct stat st {};
  if (fstat(w.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(offset))
    return false;
  w.base = offset;
  w.size = st.st_size - offset;
  return true;
}

}  // namespace

// ---- the file ----

AudioFile::~AudioFile() {
  // The decoder closes first, since it works through the window's descriptor.
  if (file) sf_close(file);
  if (window.fd >= 0) close(window.fd);
}

// libsndfile keeps the address of audio.window, so the AudioFile must not move while it is open.
bool openAudioFile(AudioFile& audio, const char* fileName, std::uint32_t offset) {
  if (!openFileWindow(audio.window, fileName, offset)) return false;
  audio.file = sf_open_virtual(&windowIo, SFM_READ, &audio.info, &audio.window);
  if (!audio.file) return false;
  const SF_INFO& info = audio.info;
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0)
    return false;
  audio.frameBytes = static_cast<std::uint32_t>(info.channels) * 2;
  // Multiplied in 64 bits so the limit can be tested: 2^30 stereo frames make 2^32 bytes, one too
  // many.
  const std::uint64_t length = static_cast<std::uint64_t>(info.frames) * audio.frameBytes;
  if (length > 0xFFFFFFFFu) return false;  // positions are 32-bit
  audio.length = static_cast<std::uint32_t>(length);
  sf_command(audio.file, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // float sources never wrap
  return true;
}

// libsndfile 1.2 lands a forward seek in Ogg Vorbis from a read position on the wrong samples;
// from the start of the file it is exact. So every seek leaves from the start.
bool seekAudioFile(AudioFile& audio, sf_count_t frame) {
  if (sf_seek(audio.file, 0, SEEK_SET) != 0) return false;
  return frame == 0 || sf_seek(audio.file, frame, SEEK_SET) == frame;
}

bool audioFileRate(const AudioFile* audio, std::uint32_t* frequency) {
  if (!audio) return false;
  if (frequency) *frequency = static_cast<std::uint32_t>(audio->info.samplerate);
  return true;
}

std::uint32_t audioFileFlags(const AudioFile* audio) {
  if (!audio) return kAudioFlagsFailed;
  return audio->info.channels == 1 ? kAudioFlagMono : 0;
}

// ---- ring ----

std::size_t ByteRing::space() const {
  // The counters are running totals, so their difference is the fill level even after wraps, and
  // full differs from empty. The acquire pairs with the release in take: space is reused only
  // after its bytes were copied out.
  return bytes.size() - static_cast<std::size_t>(written.load(std::memory_order_relaxed) -
                                                 taken.load(std::memory_order_acquire));
}

// Copies in up to two pieces. With 131000 bytes written to a ring of 131072, pushing 100 puts 72
// at the end and 28 at the front.
void ByteRing::push(const std::uint8_t* data, std::size_t count) {
  const std::uint64_t at = written.load(std::memory_order_relaxed);
  const std::size_t mask = bytes.size() - 1;
  const std::size_t start = static_cast<std::size_t>(at) & mask;
  const std::size_t first = std::min(count, bytes.size() - start);
  std::memcpy(bytes.data() + start, data, first);
  std::memcpy(bytes.data(), data + first, count - first);
  // Stored last, with release, so the consumer cannot see the count before the bytes.
  written.store(at + count, std::memory_order_release);
}

std::size_t ByteRing::take(std::uint8_t* out, std::size_t count) {
  const std::uint64_t at = taken.load(std::memory_order_relaxed);
  const std::size_t ready =
      static_cast<std::size_t>(written.load(std::memory_order_acquire) - at);
  const std::size_t n = std::min(count, ready);
  const std::size_t mask = bytes.size() - 1;
  const std::size_t start = static_cast<std::size_t>(at) & mask;
  const std::size_t first = std::min(n, bytes.size() - start);
  std::memcpy(out, bytes.data() + start, first);
  std::memcpy(out + first, bytes.data(), n - first);
  taken.store(at + n, std::memory_order_release);
  return n;
}

// A take between the two stores would find taken ahead of written, and the unsigned difference
// would wrap to a huge count.
void ByteRing::clear() {
  written.store(0, std::memory_order_relaxed);
  taken.store(0, std::memory_order_relaxed);
}

// ---- decoder ----

AudioDecoder::~AudioDecoder() {
  // The thread uses the converter, ring and file, so it is joined before they go; the base
  // destructor closes the file afterwards.
  if (thread.joinable()) {
    {
      // Under the mutex, quit cannot change between the thread's test and its wait, where the
      // notify would be missed.
      std::lock_guard lock(mutex);
      quit = true;
    }
    wake.notify_one();
    thread.join();
  }
  if (converter) SDL_FreeAudioStream(converter);
}

std::uint32_t AudioDecoder::position() const {
  // Resampling does not map frame counts exactly; once all of it has been played, the
  // stream is at its end.
  if (converter && drained.load(std::memory_order_acquire) &&
      ring.taken.load(std::memory_order_acquire) == ring.written.load(std::memory_order_acquire))
    return length;
  // For a mono 22050 Hz file on a 44100 Hz device, 88200 consumed bytes are 22050 device frames,
  // hence 11025 file frames, or 22050 bytes past basePosition.
  const std::uint64_t deviceFrames =
      consumedBytes.load(std::memory_order_relaxed) / kDeviceFrameBytes;
  // Through the converter the device runs at its own rate; map its frames back to ours.
  const std::uint64_t frames =
      converter ? deviceFrames * static_cast<std::uint64_t>(info.samplerate) /
                      static_cast<std::uint64_t>(deviceRate)
                : deviceFrames;
  const std::uint64_t at = basePosition + frames * frameBytes;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(at, length));
}

// The mutex holds off the decode thread and the caller holds off the callback, so the ring can be
// cleared. Byte 4099 with 4-byte frames gives frame 1024 and basePosition 4096.
void AudioDecoder::resetTo(std::uint32_t byte) {
  std::lock_guard lock(mutex);
  const sf_count_t frame = std::min<sf_count_t>(byte / frameBytes, info.frames);
  ring.clear();
  consumedBytes.store(0, std::memory_order_relaxed);
  basePosition = static_cast<std::uint32_t>(frame * frameBytes);
  // Samples from before the seek would otherwise play at the new position.
  if (converter) SDL_AudioStreamClear(converter);
  // Seeking to the very end may be refused by some decoders; nothing is left to play then.
  finished = frame >= info.frames || !seekAudioFile(*this, frame);
  decodedFrames = frame;
  // The ring is now empty, so a leftover drained flag would make position() report the full
  // length.
  drained.store(false, std::memory_order_relaxed);
}

void AudioDecoder::prefill() {
  {
    std::lock_guard lock(mutex);
    // Some rounds only feed the converter, so the loop tests the fill level instead of counting
    // rounds. A short file ends it early.
    while (ring.bytes.size() - ring.space() < kPrefillBytes && fillOnce()) {
    }
  }
  wake.notify_one();
}

// Whole frames only: a request for 10 bytes takes at most 8, which keeps left and right in place.
// Silence added by the callback is not counted, so a lag does not move the position.
std::size_t AudioDecoder::take(std::uint8_t* out, std::size_t count) {
  const std::size_t n = ring.take(out, count - count % kDeviceFrameBytes);
  consumedBytes.fetch_add(n, std::memory_order_relaxed);
  return n;
}

// Does one step: moves converted bytes to the ring, else notes the end, else decodes a chunk. True
// means call again at once; false means no progress is possible for now.
bool AudioDecoder::fillOnce() {
  const std::size_t space = ring.space() - ring.space() % kDeviceFrameBytes;
  if (converter) {
    const int ready = SDL_AudioStreamAvailable(converter);
    if (ready > 0) {
      const std::size_t n = std::min({static_cast<std::size_t>(ready), space, converted.size()});
      const std::size_t whole = n - n % kDeviceFrameBytes;
      if (whole == 0) return false;
      const int got = SDL_AudioStreamGet(converter, converted.data(), static_cast<int>(whole));
      if (got <= 0) return false;
      ring.push(converted.data(), static_cast<std::size_t>(got));
      return true;
    }
  }
  if (finished) {
    // Reached only when no converted bytes are waiting, so everything decoded is already in the
    // ring.
    drained.store(true, std::memory_order_release);
    return false;
  }
  sf_count_t frames = std::min(kChunkFrames, info.frames - decodedFrames);
  // Direct samples must fit the ring: 1000 free bytes allow 250 frames. A converter holds its
  // output until there is room.
  if (!converter) frames = std::min<sf_count_t>(frames, space / frameBytes);
  if (frames <= 0) return false;
  const sf_count_t got = sf_readf_short(file, samples.data(), frames);
  if (got > 0) {
    decodedFrames += got;
    const auto* data = reinterpret_cast<const std::uint8_t*>(samples.data());
    const std::size_t count = static_cast<std::size_t>(got) * frameBytes;
    if (converter)
      SDL_AudioStreamPut(converter, data, static_cast<int>(count));
    else
      ring.push(data, count);
  }
  // A read that yields nothing also ends the stream, or a truncated file would be retried forever.
  if (got <= 0 || decodedFrames >= info.frames) {
    finished = true;
    // Releases samples the converter holds back for more input; later calls move them before
    // drained is set.
    if (converter) SDL_AudioStreamFlush(converter);
  }
  return true;
}

// The lock is let go after every chunk, so a seek or a free never waits for a whole ring.
void AudioDecoder::run() {
  for (;;) {
    std::unique_lock lock(mutex);
    if (quit) return;
    // The wait lets go of the mutex; prefill and the destructor can cut it short.
    if (!fillOnce()) wake.wait_for(lock, kIdleWait);
  }
}

std::unique_ptr<AudioDecoder> openAudioDecoder(const char* fileName, std::uint32_t offset,
                                               int deviceRate) {
  auto d = std::make_unique<AudioDecoder>();
  if (!openAudioFile(*d, fileName, offset)) return nullptr;
  const SF_INFO& info = d->info;
  d->deviceRate = deviceRate;
  if (info.channels != kDeviceChannels || info.samplerate != deviceRate) {
    d->converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info.channels),
                                      info.samplerate, AUDIO_S16SYS, kDeviceChannels, deviceRate);
    if (!d->converter) return nullptr;
    // Also caps how much one fillOnce moves, at 32768 bytes.
    d->converted.resize(kRingBytes / 4);
  }
  d->samples.resize(static_cast<std::size_t>(kChunkFrames) * info.channels);
  d->ring.bytes.resize(kRingBytes);
  d->prefill();
  // Started last, once the buffers exist. The raw pointer stays valid because the destructor joins
  // the thread.
  d->thread = std::thread([raw = d.get()] { raw->run(); });
  return d;
}
