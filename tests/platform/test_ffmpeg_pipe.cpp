// The ffmpeg command-line program as a child: an argument vector, its own process group, the
// write that fails once it has gone, and the error when it is not installed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ffmpeg_pipe.h"
#include "tests/support/test_support.h"

class FfmpegPipeTest : public ScratchDirTest {};

TEST_F(FfmpegPipeTest, FfmpegRunsFromAnArgumentVectorInItsOwnProcessGroup) {
  // The bytes reach ffmpeg unchanged; names are never read by a shell.
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  FfmpegProcess ffmpeg;
  ASSERT_TRUE(ffmpegStart(ffmpeg,
                          {"-v", "error", "-nostdin", "-f", "data", "-i", "pipe:0", "-map", "0",
                           "-c", "copy", "-f", "data", "file:$(x) 'y'.bin"},
                          true))
      << std::strerror(errno);
  EXPECT_EQ(getpgid(ffmpeg.pid), ffmpeg.pid) << "Ctrl-C at the terminal must not reach it";
  ASSERT_TRUE(ffmpegWrite(ffmpeg, bytes.data(), bytes.size()));
  EXPECT_EQ(ffmpegFinish(ffmpeg), 0);
  EXPECT_EQ(readFile("$(x) 'y'.bin"), bytes);
  EXPECT_EQ(ffmpegRun({"-v", "error", "-i", "file:missing.wav", "-f", "null", "-"}), 1);
}

TEST_F(FfmpegPipeTest, FfmpegThatEndsEarlyFailsTheWriteAndMissingFfmpegIsENOENT) {
  FfmpegProcess ffmpeg;
  ASSERT_TRUE(ffmpegStart(ffmpeg, {"-v", "quiet", "-no-such-option"}, true));
  std::vector<char> frame(1 << 22);
  errno = 0;
  bool written = true;
  for (int i = 0; i < 8 && written; ++i) written = ffmpegWrite(ffmpeg, frame.data(), frame.size());
  EXPECT_FALSE(written);
  EXPECT_EQ(errno, EPIPE);
  EXPECT_NE(ffmpegFinish(ffmpeg), 0);

  const std::string path = std::getenv("PATH");
  setenv("PATH", dir.c_str(), 1);
  errno = 0;
  EXPECT_FALSE(ffmpegStart(ffmpeg, {"-version"}, true));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(ffmpegRun({"-version"}), -1);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(ffmpeg.pid, -1);
  EXPECT_EQ(ffmpeg.input, -1);
}
