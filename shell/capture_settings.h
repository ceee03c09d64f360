#pragma once
// What the command line asks of a capture: the show rendered offline, frame by frame, at a
// fixed rate, to PNG files or through ffmpeg to a video, with the music cut to the frames.

#include <string>

#include "base/frame_rate.h"

enum class VideoContainer { none, mp4, mkv, webm };

struct CaptureSettings {
  std::string folder;  // --capture DIR: frames and audio.wav go here; empty: no capture
  FrameRate rate;      // --fps, 60 by default
  bool rateGiven = false;
  std::string video;  // --video FILE: frames through ffmpeg instead of PNG files
  VideoContainer container = VideoContainer::none;
  int width = 0;  // --size WxH, drawn offscreen; 0: the display mode's size
  int height = 0;
};

inline bool capturing(const CaptureSettings& c) { return !c.folder.empty(); }

// Takes the capture option at argv[i] and its value (i moves past it): 1 when taken, 0 when
// argv[i] is no capture option, -1 for a bad one (with the reason in `error`).
int parseCaptureOption(int argc, const char* const* argv, int& i, CaptureSettings& capture,
                       std::string& error);
// After all options: false (with `error`) when capture options come without --capture or do
// not fit together with --frames (negative: none given).
bool checkCaptureSettings(const CaptureSettings& capture, int frames, std::string& error);

// From the file name's ending, without regard to case: .mp4, .mkv or .webm.
VideoContainer videoContainerOf(const std::string& fileName);
