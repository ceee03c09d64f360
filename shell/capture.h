#pragma once
// The show rendered offline (zun --capture DIR): the demo clock driven by the frame number, each
// frame read back and written as a PNG file or piped into ffmpeg, the music decoded along the
// frames into audio.wav to the sample, and a progress line on the terminal. Escape, Ctrl-C
// (SIGINT or SIGTERM) or closing the window end it with everything written so far complete.

#include "shell/capture_settings.h"
#include "shell/setup_choices.h"

// The window a capture opens: never full screen; small when the picture is drawn offscreen at
// --size, else of the display mode's size, which is then the picture's.
void chooseCaptureWindow(const CaptureSettings& settings, SetupChoices& choices);
// Once the window exists, before the show loads: the folder, the picture's target and size (the
// scenes see it as the window's), the frame-driven clock, the audio library without a device,
// and for a video ffmpeg. Bad set-ups are fatal here, before the long load.
void captureBegin(const CaptureSettings& settings);
// Right before the frame loop, once the project is read and the music set up: the frames to
// capture, audio.wav, and the frame loop's hooks.
void captureStart();

// Names of what a capture writes into its folder.
constexpr const char* kCaptureAudioFile = "audio.wav";
constexpr const char* kCaptureFrameFormat = "frame_%06lld.png";

// Back to no capture, releasing what it holds (ffmpeg is left to end on its own); for tests.
void captureReset();
