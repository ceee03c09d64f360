#pragma once
// The start-up sequence: brings the show up in its fixed order, then runs the frame loop.

#include <optional>

#include "shell/options.h"

[[noreturn]] void runDemo(const Options& options);

// The loading steps between the splash opening and closing: creates the dispatcher, constructs
// the scenes, prepares their meshes (with the strip-cache choice), registers them, reads the
// project (and begins at `start`, from --start, when given), loads the font (with stats), the
// light textures and the preload list, runs the parts that end before the start and, with
// stats, starts the frame-time report. Needs the file layer and the window; the show is then
// ready for its first frame.
void loadShow(std::optional<float> start = std::nullopt);
