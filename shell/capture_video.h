#pragma once
// The two ffmpeg runs of a video capture. While the frames are drawn they are piped into ffmpeg,
// which encodes them into a work file (NUT, which keeps the exact frame rate); once the capture
// ends, a second, short run puts that stream unchanged and the sound of audio.wav, encoded,
// into the video. So the sound is always cut exactly to the frames there are, however the
// capture ended, and no two pipes can block each other.

#include <string>
#include <vector>

#include "base/frame_rate.h"
#include "shell/capture_settings.h"

constexpr const char* kVideoWorkFile = "video.nut";  // in the capture folder, removed at the end

// Raw RGB frames of width x height, bottom row first, on standard input: H.264 (VP9 for WebM,
// which holds nothing else) in yuv420p with BT.709 colours.
std::vector<std::string> videoEncodeArguments(VideoContainer container, int width, int height,
                                              const FrameRate& rate, const std::string& workFile);
// The work file's stream as it is, with the sound (AAC in MP4, Opus in Matroska and WebM);
// without `audioFile` the video has no sound.
std::vector<std::string> videoMuxArguments(VideoContainer container, const std::string& workFile,
                                           const std::string& audioFile, const std::string& video);
