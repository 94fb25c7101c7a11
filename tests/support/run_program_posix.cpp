#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/checked_calls.h"

namespace testing_support {

namespace {

void setLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  if (::setrlimit(resource, &limit) != 0) {
    ::_exit(126);
  }
}

void dropPrivileges() {
  if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0) {
    ::_exit(126);
  }
}

bool dropsPrivileges(const RunOptions& options) { return options.unprivileged && ::geteuid() == 0; }

/// The build tree may lie where only root may enter (a clone in root's
/// home, mode 0700), so a run as another user starts copies of the program
/// and of a library it preloads, from a private directory of root's that
/// the unprivileged group alone may enter. The copies go with the object.
class ReachableCopies {
 public:
  ReachableCopies() : directory_(madeDirectory()) {}
  ReachableCopies(const ReachableCopies&) = delete;
  ReachableCopies& operator=(const ReachableCopies&) = delete;
  ~ReachableCopies() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  /// The copy of a file, under its own name.
  std::string copyOf(const std::string& path) const {
    const std::filesystem::path copy = directory_ / std::filesystem::path(path).filename();
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    changeMode(copy, 0755);
    return copy;
  }

  /// The options with each preloaded library replaced by its copy.
  RunOptions withCopiedPreloads(RunOptions options) const {
    constexpr std::string_view kPreload = "LD_PRELOAD=";
    for (auto& variable : options.environment) {
      if (variable.starts_with(kPreload)) {
        variable = std::string(kPreload) + copyOf(variable.substr(kPreload.size()));
      }
    }
    return options;
  }

 private:
  static std::filesystem::path madeDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellox-program-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    changeOwner(pattern, 0, kUnprivilegedId);
    changeMode(pattern, 0750);
    return pattern;
  }

  std::filesystem::path directory_;
};

#ifdef QUELLOX_EMULATOR
// A cross build's program runs through the emulator that the build was
// given; the test's own variables are set for the emulated program alone.
constexpr std::string_view kEmulator = QUELLOX_EMULATOR;
constexpr std::string_view kEmulatorEnvironmentOption = QUELLOX_EMULATOR_ENVIRONMENT_OPTION;
#else
constexpr std::string_view kEmulator;
constexpr std::string_view kEmulatorEnvironmentOption;
#endif

bool runsThroughEmulator(const RunOptions& options) { return !kEmulator.empty() && !options.onBuildMachine; }

bool setsEnvironmentThroughEmulator(const RunOptions& options) {
  return runsThroughEmulator(options) && !kEmulatorEnvironmentOption.empty();
}

std::vector<std::string> environmentWith(const RunOptions& options) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  if (!setsEnvironmentThroughEmulator(options)) {
    entries.insert(entries.end(), options.environment.begin(), options.environment.end());
  }
  return entries;
}

// The words that start the program: the emulator's first, if there is one.
std::vector<std::string> commandFor(const std::string& program, const RunOptions& options) {
  std::vector<std::string> words;
  std::istringstream emulator{std::string(runsThroughEmulator(options) ? kEmulator : "")};
  for (std::string word; emulator >> word;) {
    words.push_back(word);
  }
  if (setsEnvironmentThroughEmulator(options)) {
    for (const auto& variable : options.environment) {
      words.emplace_back(kEmulatorEnvironmentOption);
      words.push_back(variable);
    }
  }
  words.push_back(program);
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  return words;
}

std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const auto& text : texts) {
    pointers.push_back(const_cast<char*>(text.c_str()));
  }
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void startChild(const std::string& program, const RunOptions& options,
                             const std::vector<std::string>& environment, int outWrite, int errWrite) {
  // Opened before any standard stream is closed, so that it cannot fill one.
  // A set-up step that fails ends the child with 126, which no test expects.
  // A terminal given as the input does not become the child's own.
  const int input = ::open(options.standardInputFile.empty() ? "/dev/null" : options.standardInputFile.c_str(),
                           O_RDONLY | O_NOCTTY);
  if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(outWrite, STDOUT_FILENO) < 0 ||
      ::dup2(errWrite, STDERR_FILENO) < 0) {
    ::_exit(126);
  }
  if (!options.standardErrorFile.empty()) {
    const int file = ::open(options.standardErrorFile.c_str(), O_WRONLY);
    if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) {
      ::_exit(126);
    }
  }
  ::closefrom(3);
  if (options.closeStandardInput) {
    ::close(STDIN_FILENO);
  }
  if (options.closeStandardOutput) {
    ::close(STDOUT_FILENO);
  }
  if (options.closeStandardError) {
    ::close(STDERR_FILENO);
  }
  if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) {
    ::_exit(126);
  }
  if (dropsPrivileges(options)) {
    dropPrivileges();
  }
  const std::vector<std::string> words = commandFor(program, options);
  const std::vector<char*> argv = pointersTo(words);
  const std::vector<char*> envp = pointersTo(environment);
  // Limits last: the file-handle limit must leave room for the steps above.
  if (options.fileSizeLimit) {
    setLimit(RLIMIT_FSIZE, *options.fileSizeLimit);
  }
  if (options.openFilesLimit) {
    setLimit(RLIMIT_NOFILE, *options.openFilesLimit);
  }
  if (options.processesLimit) {
    setLimit(RLIMIT_NPROC, *options.processesLimit);
  }
  if (options.hangSeconds > 0) {
    ::alarm(options.hangSeconds);  // survives the exec
  }
  ::execvpe(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

void drain(std::array<int, 2> descriptors, std::string& out, std::string& err) {
  std::array<pollfd, 2> polls{pollfd{descriptors[0], POLLIN, 0}, pollfd{descriptors[1], POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out, &err};
  int open = 2;
  while (open > 0) {
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::runtime_error("poll failed");
    }
    for (std::size_t i = 0; i < polls.size(); ++i) {
      if (polls[i].fd < 0 || polls[i].revents == 0) {
        continue;
      }
      char buffer[4096];
      const ssize_t got = ::read(polls[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(polls[i].fd);
        polls[i].fd = -1;
        --open;
      }
    }
  }
}

/// Runs the program by the path given, which the user it runs as can reach.
RunResult runReachable(const std::string& program, const RunOptions& options) {
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  constexpr int kOnePage = 4096;
  if (options.standardOutputNonBlocking &&
      (::fcntl(outPipe[1], F_SETPIPE_SZ, kOnePage) < 0 || ::fcntl(outPipe[1], F_SETFL, O_NONBLOCK) != 0)) {
    throw std::runtime_error("cannot make standard output's pipe small and non-blocking");
  }
  const std::vector<std::string> environment = environmentWith(options);
  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    startChild(program, options, environment, outPipe[1], errPipe[1]);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  int status = 0;
  bool ended = false;
  if (options.whenStopped) {
    while (::waitpid(child, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    ended = !WIFSTOPPED(status);
    if (!ended) {
      options.whenStopped();
      ::kill(child, SIGCONT);
    }
  }
  RunResult result;
  drain({outPipe[0], errPipe[0]}, result.standardOutput, result.standardError);
  rusage usage{};
  while (!ended && ::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.peakMemoryKiB = usage.ru_maxrss;
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace

std::string shellCommandFor(const std::string& program) {
  return kEmulator.empty() ? program : std::string(kEmulator) + " " + program;
}

RunResult runProgram(const std::string& program, const RunOptions& options) {
  if (dropsPrivileges(options)) {
    const ReachableCopies copies;
    return runReachable(copies.copyOf(program), copies.withCopiedPreloads(options));
  }
  return runReachable(program, options);
}

RunOptions runOptionsWith(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

}  // namespace testing_support
