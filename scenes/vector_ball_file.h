#pragma once
// Vector-ball files (.kvv) of the end scroller: little-endian, a signed 32-bit ball count n,
// then n records of seven floats, 28 bytes each: intensity, red, green, blue, and the position
// x, y, z in engine coordinates (y up), around the origin. Intensity scales the ball sprite.
// The player writes one beside every .ase vector-ball file it loads, and reads them when a part
// names one directly; the show's generator writes them with the same encoder.

#include <cstddef>
#include <cstdint>
#include <vector>

struct VectorBall {
  float intensity = 1.0f;  // the ball's half size is ball size x 0.5 x intensity
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

constexpr std::size_t kVectorBallRecordSize = 28;

std::vector<std::uint8_t> encodeVectorBalls(const std::vector<VectorBall>& balls);

// The balls of a whole file in memory; false when its size is not 4 + 28 n for its count
// n >= 0 (a cut file, a negative count, bytes after the last ball).
bool decodeVectorBalls(const std::uint8_t* data, std::size_t size, std::vector<VectorBall>& balls);

// Reads the named file through the file layer. A file that cannot be opened or whose sizes
// do not add up ends the program, naming it.
std::vector<VectorBall> readVectorBallFile(const char* name);

// Writes the named file as a loose file under the data root, atomically; false (nothing written
// under the name) when the location cannot be written.
bool writeVectorBallFile(const char* name, const std::vector<VectorBall>& balls);
