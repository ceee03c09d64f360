/*
 * Converts vector balls to and from their byte form, one field at a time, so neither struct
 * padding nor the host's byte order reaches the file. Reading takes the whole file into memory and
 * decodes it there; writing encodes everything first and hands the finished buffer to the atomic
 * writer. Encoder and decoder each spell out the field order, so a change to one must be made in
 * the other.
 */
#include "scenes/vector_ball_file.h"

#include <bit>

#include "assets/atomic_file.h"
#include "assets/data_path.h"
#include "assets/pak.h"
#include "base/byte_cursor.h"
#include "base/report.h"

namespace {

// Shifting emits the lowest byte first on any host: 0x01020304 becomes 04 03 02 01.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putFloat(std::vector<std::uint8_t>& out, float value) {
  put32(out, std::bit_cast<std::uint32_t>(value));
}

float getFloat(ByteCursor& cursor) {
  std::uint32_t bits = 0;
  cursor.get32le(bits);  // the caller has checked the size
  return std::bit_cast<float>(bits);
}

}  // namespace

std::vector<std::uint8_t> encodeVectorBalls(const std::vector<VectorBall>& balls) {
  std::vector<std::uint8_t> out;
  out.reserve(4 + balls.size() * kVectorBallRecordSize);
  put32(out, static_cast<std::uint32_t>(balls.size()));
  for (const VectorBall& ball : balls)
    for (float value : {ball.intensity, ball.red, ball.green, ball.blue, ball.x, ball.y, ball.z})
      putFloat(out, value);
  return out;
}

bool decodeVectorBalls(const std::uint8_t* data, std::size_t size, std::vector<VectorBall>& balls) {
  ByteCursor cursor{data, size};
  std::uint32_t count = 0;
  if (!cursor.get32le(count)) return false;
  const auto n = static_cast<std::int32_t>(count);
  // Dividing the remaining size, rather than multiplying the count, cannot overflow. A count of 2
  // needs 56 more bytes: 55 gives quotient 1, and 57 leaves remainder 1, so both fail. Checking
  // before the assign keeps a damaged count from sizing the vector and leaves the caller's balls
  // untouched.
  if (n < 0 || cursor.remaining() / kVectorBallRecordSize != static_cast<std::size_t>(n) ||
      cursor.remaining() % kVectorBallRecordSize != 0)
    return false;
  balls.assign(static_cast<std::size_t>(n), VectorBall{});
  for (VectorBall& ball : balls)
    for (float* field :
         {&ball.intensity, &ball.red, &ball.green, &ball.blue, &ball.x, &ball.y, &ball.z})
      *field = getFloat(cursor);
  return true;
}

std::vector<VectorBall> readVectorBallFile(const char* name) {
  std::vector<std::uint8_t> bytes;
  if (!pakReadWholeFile(name, bytes)) demoError("Vector-ball file %s not found!", name);
  std::vector<VectorBall> balls;
  if (!decodeVectorBalls(bytes.data(), bytes.size(), balls))
    demoError("Vector-ball file %s is damaged: %zu bytes are not a ball count and 28 per ball",
              name, bytes.size());
  return balls;
}

bool writeVectorBallFile(const char* name, const std::vector<VectorBall>& balls) {
  const std::vector<std::uint8_t> bytes = encodeVectorBalls(balls);
  return atomicFileWrite(writableDataPath(name), bytes.data(), bytes.size());
}
