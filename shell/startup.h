#pragma once
// The start-up sequence: brings the show up in its fixed order, then runs the frame loop.

#include "shell/options.h"

[[noreturn]] void runDemo(const Options& options);
