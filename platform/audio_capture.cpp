/*
 * Answers the audio library's calls without a device: creating a stream opens an AudioFile, and
 * samples are decoded only when readCapturedAudio asks for them. The calls share one static state,
 * so init has to come before a stream, and a stream has to be freed before the next is created.
 * Seeking records a byte position and leaves the decoder alone; reads name their own first frame,
 * and nextFrame remembers where the decoder stands.
 */
#include "platform/audio_capture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/audio_decoder.h"

namespace {

constexpr AudioStream kCaptureStream = 1;

struct AudioCaptureState {
  bool initialized = false;
  std::unique_ptr<AudioFile> file;  // the one stream, null when none
  std::uint32_t position = 0;       // bytes; where the player would have started playing
  std::int64_t nextFrame = -1;      // sample frame the decoder reads next; -1: unknown
};

AudioCaptureState capture;

// Null before init, without a stream and for any other handle, so callers test only this result.
AudioFile* streamOf(AudioStream stream) {
  auto& s = capture;
  return s.initialized && stream == kCaptureStream ? s.file.get() : nullptr;
}

bool captureInit(int, std::uint32_t frequency) {
  if (capture.initialized || frequency == 0) return false;
  capture.initialized = true;
  return true;
}

bool captureStart() { return capture.initialized; }
bool captureStop() { return capture.initialized; }

bool captureStreamFree(AudioStream stream) {
  if (!streamOf(stream)) return false;
  capture.file.reset();
  capture.nextFrame = -1;
  return true;
}

// The stream goes first, because streamOf finds nothing once initialized is false.
bool captureFree() {
  if (!capture.initialized) return false;
  captureStreamFree(kCaptureStream);
  capture.initialized = false;
  return true;
}

AudioStream streamCreateFile(const char* fileName, std::uint32_t offset) {
  auto& s = capture;
  if (!s.initialized || s.file || !fileName) return 0;
  // Held locally until it opens, so a failed open leaves no stream behind.
  auto file = std::make_unique<AudioFile>();
  if (!openAudioFile(*file, fileName, offset)) return 0;
  s.file = std::move(file);
  s.position = 0;
  s.nextFrame = 0;
  return kCaptureStream;
}

bool channelGetAttributes(AudioStream stream, std::uint32_t* frequency) {
  return audioFileRate(streamOf(stream), frequency);
}

std::uint32_t channelGetFlags(AudioStream stream) { return audioFileFlags(streamOf(stream)); }

std::uint32_t streamGetLength(AudioStream stream) {
  const AudioFile* f = streamOf(stream);
  return f ? f->length : 0;
}

bool channelSetPosition(AudioStream stream, std::uint32_t position) {
  const AudioFile* f = streamOf(stream);
  if (!f || position > f->length) return false;
  // With 4-byte frames, 1003 becomes 1000.
  capture.position = position - position % f->frameBytes;
  return true;
}

bool streamPlay(AudioStream stream) { return streamOf(stream) != nullptr; }

// Nothing plays, so the position stays where the last seek put it.
std::uint32_t channelGetPosition(AudioStream stream) {
  return streamOf(stream) ? capture.position : 0;
}

}  // namespace

// The entries are positional and must follow the order of AudioCalls; start, stop and free share a
// type, so a swap would still compile.
const AudioCalls& audioCaptureLibrary() {
  static const AudioCalls calls = {
      audioGetVersion,      captureInit,        captureStart,    streamCreateFile,
      channelGetAttributes, channelGetFlags,    streamGetLength, channelSetPosition,
      streamPlay,           channelGetPosition, captureStop,     captureStreamFree,
      captureFree,
  };
  return calls;
}

CapturedAudioFormat capturedAudioFormat() {
  const AudioFile* f = streamOf(kCaptureStream);
  if (!f) return {};
  return {f->info.samplerate, f->info.channels};
}

bool readCapturedAudio(std::int64_t first, std::int16_t* out, std::size_t count) {
  auto& s = capture;
  AudioFile* f = streamOf(kCaptureStream);
  const int channels = f ? f->info.channels : 1;
  // Silence goes in first, so early returns and short reads leave no stale samples. Without a
  // stream the buffer counts as one channel.
  std::memset(out, 0, count * static_cast<std::size_t>(channels) * sizeof *out);
  if (!f || first >= f->info.frames) return true;
  if (first != s.nextFrame) {
    // Stays unknown if the seek fails, so the next read seeks again.
    s.nextFrame = -1;
    if (!seekAudioFile(*f, first)) return false;
    s.nextFrame = first;
  }
  // At frame 900 of 1000, a request for 300 reads at most 100 and leaves the rest silent.
  const auto wanted = std::min<sf_count_t>(static_cast<sf_count_t>(count), f->info.frames - first);
  // A file that ends before its stated length ends in silence, as it would when played.
  const sf_count_t got = sf_readf_short(f->file, out, wanted);
  s.nextFrame = first + std::max<sf_count_t>(got, 0);
  return true;
}

void audioCaptureReset() { capture = AudioCaptureState{}; }
