#pragma once
// The ffmpeg command-line program as a child process. It is started from an argument vector,
// never through a shell, since file names in it are user input; and in a process group of its
// own, so a Ctrl-C at the terminal reaches only the player, which then closes the pipe and lets
// ffmpeg finish its file.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

constexpr const char* kFfmpegProgram = "ffmpeg";  // looked up on PATH

struct FfmpegProcess {
  pid_t pid = -1;
  int input = -1;  // the write end of the child's standard input; -1 when not piped
};

// Starts `ffmpeg arguments...` with its standard input on a pipe (or on /dev/null when
// `piped` is false). False with errno set when it cannot be started; ENOENT: ffmpeg is not
// installed. From then on the process ignores SIGPIPE, so writing after ffmpeg has ended fails
// with EPIPE instead of ending the player.
bool ffmpegStart(FfmpegProcess& process, const std::vector<std::string>& arguments, bool piped);
// Writes all of `bytes` to its standard input. False with errno set (EPIPE: ffmpeg has ended).
bool ffmpegWrite(FfmpegProcess& process, const void* bytes, std::size_t count);
// Closes its standard input and waits for it to end: its exit status, or 128 + the signal
// that ended it.
int ffmpegFinish(FfmpegProcess& process);

// Runs ffmpeg to its end with its standard input on /dev/null: its exit status as above, or -1
// with errno set when it cannot be started.
int ffmpegRun(const std::vector<std::string>& arguments);
