#pragma once
// PNG files written on worker threads, so that compressing one frame (tens of milliseconds at
// 1920 x 1080) overlaps drawing the next ones. The caller fills a free picture buffer, then
// hands it over with its file name; the buffers are allocated once, when the queue starts.
// One caller thread; the files' bytes are the same as pngWrite's.

#include <cstdint>
#include <string>

// Starts `workers` threads (1 or more) for pictures of width x height RGB pixels, bottom row
// first; file names up to `longestPath` characters.
void pngQueueStart(int width, int height, int workers, std::size_t longestPath);
// A free buffer of width x height x 3 bytes, waiting for a worker to finish one if need be.
std::uint8_t* pngQueueBuffer();
// Hands the buffer pngQueueBuffer gave to a worker, to be written to `path`.
void pngQueueWrite(const char* path);
// Waits until every picture handed over is written and stops the workers. False, with the
// first failure in `error` ("FILE: reason"), when a write failed.
bool pngQueueFinish(std::string& error);
// A write has failed already (its reason in `error`); the queue goes on with the others.
bool pngQueueFailed(std::string& error);

// Stops the workers after the files they are writing, drops the rest and frees the buffers;
// also runs at exit, so a fatal error mid-capture leaves whole files. For tests as a reset.
void pngQueueReset();
