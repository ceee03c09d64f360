#include "assets/sound.h"

#include <cstdio>
#include <optional>
#include <string>

#include "assets/data_path.h"
#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "base/report.h"

namespace {

constexpr std::uint32_t kOutputRate = 44100;

struct SoundState {
  bool enabled = false;  // set by setNoSound; cleared by any failure of the set-up
  bool loaded = false;   // soundInit opened the output and the stream
  AudioStream stream = 0;
  float songLength = 0.0f;  // seconds
  const AudioCalls* calls = &audioLibrary();
};

SoundState sound;

// The show goes on without music: one warning, then the timer.
void disableSound(const char* text) {
  demoWarning("%s", text);
  sound.enabled = false;
}

// The loose file's path when it can be opened for reading; names from the project never
// leave the data root.
std::optional<std::string> plainFile(const char* name) {
  std::optional<std::string> path = resolveDataPath(name);
  if (!path) return std::nullopt;
  std::FILE* file = std::fopen(path->c_str(), "rb");
  if (!file) return std::nullopt;
  std::fclose(file);
  return path;
}

// A loose file by its own name, else an entry streamed in place out of the archive file.
// Returns false (after its warning) only when the file exists in neither place.
bool openMusicStream(const char* name) {
  auto& s = sound;
  if (const std::optional<std::string> path = plainFile(name)) {
    demoLog("opening sound file %s from physical file\n", name);
    s.stream = s.calls->streamCreateFile(path->c_str(), 0);
    return true;
  }
  const int handle = pakOpen(name, "rb");
  if (handle < 0) {
    disableSound("Sound file not found!\nDisabling sound");
    return false;
  }
  demoLog("opening sound file %s from pak_file (index %d)\n", name, handle);
  s.stream = s.calls->streamCreateFile(pakArchiveName(), pakEntryOffset(handle));
  pakClose(handle);
  return true;
}

// The byte to start playing from: the same fraction of the stream as the start offset is of
// the song, truncated, kept inside the stream.
std::uint32_t seekPosition(std::uint32_t length, float startOffset, float song) {
  if (!(song > 0.0f)) return 0;
  const double at = static_cast<double>(length) * (static_cast<double>(startOffset) / song);
  if (!(at > 0.0)) return 0;
  if (at >= length) return length;
  return static_cast<std::uint32_t>(at);
}

}  // namespace

void setNoSound(bool flag) { sound.enabled = !flag; }

void soundInit(const char* fileName) {
  auto& s = sound;
  if (!s.enabled) return;
  const AudioCalls& audio = *s.calls;
  if (audio.getVersion() != kAudioVersion)
    return disableSound("Wrong BASS version, must be 0.8\nDisabling sound");
  if (!audio.init(kAudioDefaultDevice, kOutputRate))
    return disableSound("Couldn't initialize BASS!\nDisabling sound");
  if (!audio.start()) return disableSound("Couldn't start BASS output!\nDisabling sound");
  if (!openMusicStream(fileName)) return;
  if (s.stream == 0) return disableSound("BASS stream couldn't be opened!\nDisabling sound");
  s.loaded = true;
}

void soundStart() {
  auto& s = sound;
  if (!musicPlays()) return;
  const AudioCalls& audio = *s.calls;
  std::uint32_t rate = 0;
  if (!audio.channelGetAttributes(s.stream, &rate))
    return disableSound("BASS attributes failed!\nDisabling sound");
  const std::uint32_t flags = audio.channelGetFlags(s.stream);
  if (flags == kAudioFlagsFailed) return disableSound("BASS flags failed!\nDisabling sound");
  const std::uint32_t bytesPerSecond =
      rate * ((flags & kAudioFlag8Bit) ? 1 : 2) * ((flags & kAudioFlagMono) ? 1 : 2);
  const std::uint32_t length = audio.streamGetLength(s.stream);
  s.songLength = bytesPerSecond ? static_cast<float>(static_cast<double>(length) / bytesPerSecond)
                                : 0.0f;
  audio.channelSetPosition(s.stream, seekPosition(length, clockStartOffset(), s.songLength));
  if (!audio.streamPlay(s.stream)) return disableSound("BASS play failed!\nDisabling sound");
}

void soundStop() {
  auto& s = sound;
  demoLog("destroying sound\n");
  if (!musicPlays()) return;
  const AudioCalls& audio = *s.calls;
  audio.stop();
  audio.streamFree(s.stream);
  audio.free();
  s.loaded = false;  // everything is released; a second stop has nothing left to free
  s.stream = 0;
}

void soundPause(bool paused) {
  auto& s = sound;
  if (!musicPlays()) return;
  if (paused)
    s.calls->stop();  // the output stops and the position holds
  else
    s.calls->start();
}

void soundSeek(float seconds) {
  auto& s = sound;
  if (!musicPlays()) return;
  const std::uint32_t length = s.calls->streamGetLength(s.stream);
  s.calls->channelSetPosition(s.stream, seekPosition(length, seconds, s.songLength));
}

bool musicPlays() { return sound.enabled && sound.loaded; }
std::uint32_t musicPosition() { return sound.calls->channelGetPosition(sound.stream); }
std::uint32_t musicLength() { return sound.calls->streamGetLength(sound.stream); }
float songLength() { return sound.songLength; }

void soundUseAudio(const AudioCalls* calls) { sound.calls = calls ? calls : &audioLibrary(); }
void soundReset() { sound = SoundState{}; }
