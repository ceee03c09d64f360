#include "platform/audio.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/audio_decoder.h"

namespace {

constexpr Uint16 kDeviceBufferFrames = 512;  // about 12 ms at 44100 Hz

struct AudioState {
  bool initialized = false;
  SDL_AudioDeviceID device = 0;
  int deviceRate = 0;
  AudioStream handle = 0;      // the one live stream, 0 when none
  AudioStream lastHandle = 0;  // handles are never reused
  // Swapped only while the device is locked, so the callback sees a whole stream or none.
  std::unique_ptr<AudioDecoder> decoder;
  std::atomic<bool> playing{false};
  bool exitHookSet = false;
};

AudioState audio;

// The device thread: copy what the decoder has ready, silence for the rest. No locks, no
// allocation; a stream that lags simply does not advance.
void SDLCALL fillDevice(void*, Uint8* out, int length) {
  auto& s = audio;
  const std::size_t bytes = static_cast<std::size_t>(length);
  std::size_t n = 0;
  if (s.decoder && s.playing.load(std::memory_order_relaxed)) n = s.decoder->take(out, bytes);
  std::memset(out + n, 0, bytes - n);
}

// A process that ends with the device open (a fatal error mid-show) must stop the device
// thread before this file's state is destroyed under it.
void releaseAtExit() { audioFree(); }

AudioDecoder* streamOf(AudioStream stream) {
  auto& s = audio;
  if (!s.initialized || stream == 0 || stream != s.handle) return nullptr;
  return s.decoder.get();
}

}  // namespace

std::uint32_t audioGetVersion() { return kAudioVersion; }

bool audioInit(int device, std::uint32_t frequency) {
  auto& s = audio;
  if (s.initialized || frequency == 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  const char* name = device == kAudioDefaultDevice ? nullptr : SDL_GetAudioDeviceName(device, 0);
  if (device != kAudioDefaultDevice && !name) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(frequency);
  want.format = AUDIO_S16SYS;
  want.channels = kDeviceChannels;
  want.samples = kDeviceBufferFrames;
  want.callback = fillDevice;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
  // delivers this format.
  s.device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
  if (s.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s.deviceRate = want.freq;
  s.initialized = true;
  if (!s.exitHookSet) s.exitHookSet = std::atexit(releaseAtExit) == 0;
  return true;
}

bool audioStart() {
  auto& s = audio;
  if (!s.initialized) return false;
  SDL_PauseAudioDevice(s.device, 0);
  return SDL_GetAudioDeviceStatus(s.device) == SDL_AUDIO_PLAYING;
}

bool audioStop() {
  auto& s = audio;
  if (!s.initialized) return false;
  SDL_PauseAudioDevice(s.device, 1);  // returns once a running callback has finished
  return true;
}

bool audioFree() {
  auto& s = audio;
  if (!s.initialized) return false;
  audioStreamFree(s.handle);
  SDL_CloseAudioDevice(s.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.device = 0;
  s.deviceRate = 0;
  s.initialized = false;
  return true;
}

AudioStream audioStreamCreateFile(const char* fileName, std::uint32_t offset) {
  auto& s = audio;
  if (!s.initialized || s.handle != 0 || !fileName) return 0;
  std::unique_ptr<AudioDecoder> decoder = openAudioDecoder(fileName, offset, s.deviceRate);
  if (!decoder) return 0;
  s.playing.store(false);
  SDL_LockAudioDevice(s.device);
  s.decoder = std::move(decoder);
  SDL_UnlockAudioDevice(s.device);
  s.handle = ++s.lastHandle;
  if (s.handle == 0) s.handle = ++s.lastHandle;
  return s.handle;
}

bool audioStreamFree(AudioStream stream) {
  auto& s = audio;
  if (!streamOf(stream)) return false;
  std::unique_ptr<AudioDecoder> gone;
  SDL_LockAudioDevice(s.device);
  s.playing.store(false);
  gone = std::move(s.decoder);
  SDL_UnlockAudioDevice(s.device);
  s.handle = 0;
  return true;  // `gone` stops its thread and closes the file outside the device lock
}

bool audioStreamPlay(AudioStream stream) {
  if (!streamOf(stream)) return false;
  audio.playing.store(true);
  return true;
}

std::uint32_t audioStreamGetLength(AudioStream stream) {
  const AudioDecoder* d = streamOf(stream);
  return d ? d->length : 0;
}

bool audioChannelGetAttributes(AudioStream stream, std::uint32_t* frequency) {
  return audioFileRate(streamOf(stream), frequency);
}

std::uint32_t audioChannelGetFlags(AudioStream stream) { return audioFileFlags(streamOf(stream)); }

bool audioChannelSetPosition(AudioStream stream, std::uint32_t position) {
  auto& s = audio;
  AudioDecoder* d = streamOf(stream);
  if (!d || position > d->length) return false;
  SDL_LockAudioDevice(s.device);
  d->resetTo(position);
  SDL_UnlockAudioDevice(s.device);
  d->prefill();
  return true;
}

std::uint32_t audioChannelGetPosition(AudioStream stream) {
  const AudioDecoder* d = streamOf(stream);
  return d ? d->position() : 0;
}

const AudioCalls& audioLibrary() {
  static const AudioCalls calls = {
      audioGetVersion,         audioInit,         audioStart,
      audioStreamCreateFile,   audioChannelGetAttributes,
      audioChannelGetFlags,    audioStreamGetLength,
      audioChannelSetPosition, audioStreamPlay,   audioChannelGetPosition,
      audioStop,               audioStreamFree,   audioFree,
  };
  return calls;
}
