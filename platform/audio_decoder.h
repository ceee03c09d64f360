#pragma once
// One decoded music stream of the audio library: libsndfile reads a window of a file (offset to
// end), a thread decodes ahead into a ring of device-format bytes (stereo, 16-bit, device rate),
// and the device callback takes from the ring without locks or allocation. The file itself
// (AudioFile) is also read on its own, by a capture.

#include <sndfile.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct _SDL_AudioStream;

constexpr int kDeviceChannels = 2;
constexpr int kDeviceFrameBytes = kDeviceChannels * 2;

// The part of a file the stream may read: [base, base + size).
struct FileWindow {
  int fd = -1;
  sf_count_t base = 0;
  sf_count_t size = 0;
  sf_count_t position = 0;  // relative to base
};

// Single producer (decode thread), single consumer (device callback); counters only grow.
struct ByteRing {
  std::vector<std::uint8_t> bytes;  // size is a power of two
  std::atomic<std::uint64_t> written{0};
  std::atomic<std::uint64_t> taken{0};

  std::size_t space() const;
  void push(const std::uint8_t* data, std::size_t count);  // count <= space()
  std::size_t take(std::uint8_t* out, std::size_t count);  // returns what was there
  void clear();  // only while neither side runs
};

// The music file as libsndfile decodes it: 16-bit samples, one or two channels, its own rate.
struct AudioFile {
  FileWindow window;
  SNDFILE* file = nullptr;
  SF_INFO info{};
  std::uint32_t frameBytes = 0;  // of the decoded data: channels x 2
  std::uint32_t length = 0;      // bytes of decoded data

  AudioFile() = default;
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;
  ~AudioFile();
};

// Opens the window from `offset` to the end of the file and its decoder; false when the file
// cannot be opened or decoded, has more than two channels or more than 4 GiB of decoded data.
bool openAudioFile(AudioFile& audio, const char* fileName, std::uint32_t offset);
// The next read starts at sample frame `frame` (0 to info.frames); false when the decoder
// cannot go there.
bool seekAudioFile(AudioFile& audio, sf_count_t frame);
// What the library's calls answer about a stream's file (null: no such stream): its sample rate
// in Hz (false without a file) and its flags (kAudioFlagMono, or kAudioFlagsFailed).
bool audioFileRate(const AudioFile* audio, std::uint32_t* frequency);
std::uint32_t audioFileFlags(const AudioFile* audio);

struct AudioDecoder : AudioFile {
  int deviceRate = 0;
  _SDL_AudioStream* converter = nullptr;  // null when the file already has the device format

  // Owned by the decode thread under `mutex`, and by seeks that hold it.
  std::mutex mutex;
  std::condition_variable wake;
  bool quit = false;
  bool finished = false;             // every frame has been decoded (or the file ended early)
  sf_count_t decodedFrames = 0;      // frame index of the next frame to decode
  std::vector<short> samples;        // decode scratch
  std::vector<std::uint8_t> converted;
  std::thread thread;

  ByteRing ring;
  std::atomic<bool> drained{false};             // finished, and all of it is in the ring
  std::atomic<std::uint64_t> consumedBytes{0};  // device bytes taken since the last seek
  std::uint32_t basePosition = 0;               // stream byte of the last seek

  ~AudioDecoder();

  std::uint32_t position() const;
  void resetTo(std::uint32_t byte);  // caller keeps the device callback out
  void prefill();
  std::size_t take(std::uint8_t* out, std::size_t count);

  bool fillOnce();  // under `mutex`
  void run();
};

// Null when the file cannot be opened or decoded, or has more than two channels.
std::unique_ptr<AudioDecoder> openAudioDecoder(const char* fileName, std::uint32_t offset,
                                               int deviceRate);
