/*
 * Starts ffmpeg as a child, feeds its standard input through a pipe and reaps it for an exit
 * status. ffmpegStart fills the FfmpegProcess, ffmpegWrite pushes bytes into its pipe, and
 * ffmpegFinish closes the pipe before it waits; ffmpegRun is start and finish without a pipe.
 * Start failures are reported through errno, which is saved across the cleanup calls.
 */
#include "platform/ffmpeg_pipe.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace {

constexpr int kPipeBytes = 1 << 20;  // fewer wake-ups per frame of a few megabytes

// The pointers borrow the strings' storage, so `arguments` must outlive the spawn call; the null
// entry ends the list.
std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kFfmpegProgram));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The child starts with the signals the player catches or ignores back at their defaults.
bool spawn(pid_t& pid, const std::vector<std::string>& arguments, int inputFd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (inputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGPIPE}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  std::vector<char*> argv = argumentVector(arguments);
  const int error = posix_spawnp(&pid, kFfmpegProgram, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error instead of setting errno; storing it after the destroy calls
  // keeps them from overwriting it.
  errno = error;
  return error == 0;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by signal 9 gives 137.
  return 128 + WTERMSIG(status);
}

}  // namespace

bool ffmpegStart(FfmpegProcess& process, const std::vector<std::string>& arguments, bool piped) {
  process = FfmpegProcess{};
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2] = {-1, -1};
  // Close-on-exec keeps the child from inheriting the write end; holding it, ffmpeg would never
  // see end of input.
  if (piped && pipe2(ends, O_CLOEXEC) != 0) return false;
  if (piped) fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);  // a smaller pipe only costs speed
  const bool started = spawn(process.pid, arguments, ends[0]);
  const int error = errno;
  // With the parent's read end closed, a write after ffmpeg has ended fails with EPIPE instead of
  // filling the pipe.
  if (piped) close(ends[0]);
  if (!started) {
    if (piped) close(ends[1]);
    process.pid = -1;
    errno = error;
    return false;
  }
  process.input = ends[1];
  return true;
}

bool ffmpegWrite(FfmpegProcess& process, const void* bytes, std::size_t count) {
  const auto* p = static_cast<const char*>(bytes);
  while (count > 0) {
    // A write may take only part of the bytes; the loop goes on from there.
    const ssize_t n = write(process.input, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

int ffmpegFinish(FfmpegProcess& process) {
  // End of input is what lets ffmpeg finish its file, so waiting before this close could block
  // forever.
  if (process.input >= 0) close(process.input);
  process.input = -1;
  const int status = process.pid > 0 ? waitFor(process.pid) : -1;
  process.pid = -1;
  return status;
}

int ffmpegRun(const std::vector<std::string>& arguments) {
  FfmpegProcess process;
  if (!ffmpegStart(process, arguments, false)) return -1;
  return ffmpegFinish(process);
}
