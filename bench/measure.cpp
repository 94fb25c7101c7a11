// measure: runs a command with its standard output and standard error on
// /dev/null and prints its wall time in seconds and its peak resident memory
// in KiB. Linux counts into a child's peak the memory of the process that
// started it, so this launcher is linked statically and uses no C++ library:
// its own few hundred KiB, not the benchmark script's megabytes, are the
// floor of the figure. --stdin reads standard input from a file, --stdout
// writes standard output to a file (made afresh), so that a program and its
// peer both read and write real files.
//
//   measure [--stdin FILE] [--stdout FILE] COMMAND [ARGUMENT...]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

extern char** environ;

namespace {

constexpr int kFailure = 127;
constexpr int kBadUsage = 2;
constexpr mode_t kOutputMode = 0644;

struct Redirections {
  const char* input = nullptr;  // standard input, if not inherited
  const char* output = "/dev/null";
};

double secondsNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The options before the command; the command's first word, or nullptr.
char** parseRedirections(char** words, Redirections& redirections) {
  for (; words[0] != nullptr && words[1] != nullptr; words += 2) {
    if (std::strcmp(words[0], "--stdin") == 0) {
      redirections.input = words[1];
    } else if (std::strcmp(words[0], "--stdout") == 0) {
      redirections.output = words[1];
    } else {
      break;
    }
  }
  return words[0] != nullptr && words[0][0] != '-' ? words : nullptr;
}

bool redirect(const Redirections& redirections, posix_spawn_file_actions_t& actions) {
  if (::posix_spawn_file_actions_init(&actions) != 0) {
    return false;
  }
  if (redirections.input != nullptr &&
      ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, redirections.input, O_RDONLY, 0) != 0) {
    return false;
  }
  return ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, redirections.output,
                                            O_WRONLY | O_CREAT | O_TRUNC, kOutputMode) == 0 &&
         ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Redirections redirections;
  char** const command = argc < 2 ? nullptr : parseRedirections(argv + 1, redirections);
  if (command == nullptr) {
    std::fprintf(stderr, "usage: measure [--stdin FILE] [--stdout FILE] COMMAND [ARGUMENT...]\n");
    return kBadUsage;
  }
  posix_spawn_file_actions_t actions;
  if (!redirect(redirections, actions)) {
    std::perror("measure");
    return kFailure;
  }
  const double start = secondsNow();
  pid_t child = 0;
  if (const int error = ::posix_spawn(&child, command[0], &actions, nullptr, command, environ); error != 0) {
    std::fprintf(stderr, "measure: cannot start %s\n", command[0]);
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
