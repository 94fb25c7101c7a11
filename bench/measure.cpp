// measure: runs a command with its standard output and standard error on
// /dev/null and prints its wall time in seconds and its peak resident memory
// in KiB. Linux counts into a child's peak the memory of the process that
// started it, so this launcher is linked statically and uses no C++ library:
// its own few hundred KiB, not the benchmark script's megabytes, are the
// floor of the figure.
//
//   measure COMMAND [ARGUMENT...]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

extern char** environ;

namespace {

constexpr int kFailure = 127;

double secondsNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool quietOutputs(posix_spawn_file_actions_t& actions) {
  return ::posix_spawn_file_actions_init(&actions) == 0 &&
         ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
         ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: measure COMMAND [ARGUMENT...]\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  if (!quietOutputs(actions)) {
    std::perror("measure");
    return kFailure;
  }
  const double start = secondsNow();
  pid_t child = 0;
  if (const int error = ::posix_spawn(&child, argv[1], &actions, nullptr, argv + 1, environ); error != 0) {
    std::fprintf(stderr, "measure: cannot start %s\n", argv[1]);
    return kFailure;
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) {
    std::perror("measure");
    return kFailure;
  }
  std::printf("%.6f %ld\n", secondsNow() - start, usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kFailure;
}
