#pragma once
// Music output: our own small audio library. libsndfile decodes (WAV, FLAC, Ogg Vorbis, MP3,
// and whatever else it reads), SDL2 plays. A stream reads a file from a byte offset to the end
// of the file, so an archive entry streams in place. Positions and lengths count bytes of the
// decoded data: 16-bit samples, one or two channels, at the file's own sample rate.
//
// All calls come from one thread. Decoding runs ahead on the stream's own thread into a ring
// buffer; the device callback only copies out of that ring.

#include <cstdint>

constexpr std::uint32_t kAudioVersion = 0x80000;  // 0.8
constexpr int kAudioDefaultDevice = -1;
constexpr std::uint32_t kAudioFlag8Bit = 1;  // never set: streams decode to 16-bit
constexpr std::uint32_t kAudioFlagMono = 2;
constexpr std::uint32_t kAudioFlagsFailed = 0xFFFFFFFF;

using AudioStream = std::uint32_t;  // 0: no stream

std::uint32_t audioGetVersion();
// Opens the output device at the given rate (stereo, 16-bit); output stays paused until
// audioStart. False when no device can be opened or the library is already set up.
bool audioInit(int device, std::uint32_t frequency);
bool audioStart();  // output runs; streams that play are heard
bool audioStop();   // output stops; stream positions hold still
bool audioFree();   // releases every stream and the device

// A stream over the file from `offset` to its end; 0 when the file cannot be opened or decoded
// (or has more than two channels). Only one stream exists at a time.
AudioStream audioStreamCreateFile(const char* fileName, std::uint32_t offset);
bool audioStreamFree(AudioStream stream);
bool audioStreamPlay(AudioStream stream);
std::uint32_t audioStreamGetLength(AudioStream stream);  // bytes of decoded data

bool audioChannelGetAttributes(AudioStream stream, std::uint32_t* frequency);  // Hz
std::uint32_t audioChannelGetFlags(AudioStream stream);  // kAudioFlag*, or kAudioFlagsFailed
// Playback continues from that byte (rounded down to a whole sample frame).
bool audioChannelSetPosition(AudioStream stream, std::uint32_t position);
// The byte of decoded data the device has taken so far; advances in real time while playing.
std::uint32_t audioChannelGetPosition(AudioStream stream);

// The calls as one table, the way the player reaches the library, so tests can hand the
// player a scripted stand-in.
struct AudioCalls {
  std::uint32_t (*getVersion)();
  bool (*init)(int device, std::uint32_t frequency);
  bool (*start)();
  AudioStream (*streamCreateFile)(const char* fileName, std::uint32_t offset);
  bool (*channelGetAttributes)(AudioStream stream, std::uint32_t* frequency);
  std::uint32_t (*channelGetFlags)(AudioStream stream);
  std::uint32_t (*streamGetLength)(AudioStream stream);
  bool (*channelSetPosition)(AudioStream stream, std::uint32_t position);
  bool (*streamPlay)(AudioStream stream);
  std::uint32_t (*channelGetPosition)(AudioStream stream);
  bool (*stop)();
  bool (*streamFree)(AudioStream stream);
  bool (*free)();
};

const AudioCalls& audioLibrary();
