// Vector-ball files (.kvv): the decoder in memory and the file reader through the file layer
// accept the same files, and a file they accept encodes back to the same bytes.

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scenes/vector_ball_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("vector_balls");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<VectorBall> decoded;
  const bool accepted = decodeVectorBalls(data, size, decoded);
  if (accepted) {
    const std::vector<std::uint8_t> encoded = encodeVectorBalls(decoded);
    if (encoded.size() != size || std::memcmp(encoded.data(), data, size) != 0)
      disagree("%zu balls encode to other bytes than the file's", decoded.size());
  }
  resetEngine();
  writeBytes("data/balls.kvv", data, size);
  try {
    const std::vector<VectorBall> read = readVectorBallFile("data\\balls.kvv");
    if (!accepted) disagree("the file reader accepts a file the decoder refuses");
    if (encodeVectorBalls(read) != encodeVectorBalls(decoded))
      disagree("the file reader and the decoder read other balls");
  } catch (const FatalError&) {
    if (accepted) disagree("the file reader refuses a file the decoder accepts");
  }
  return 0;
}
