#include "platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>

#include "platform/posix/error_numbers.h"

extern char** environ;

namespace platform {

namespace {

constexpr mode_t kDirectoryMode = 0755;
constexpr std::size_t kReadPiece = 4096;

// A descriptor closed at the end of the scope, whatever way it is left.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }
  int get() const { return descriptor_; }
  void close() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
      descriptor_ = -1;
    }
  }

 private:
  int descriptor_;
};

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

Failure startFailure(int error) { return posix::failureOf(error, posix::FileOperation::open); }

std::string readToEnd(int descriptor) {
  std::string text;
  std::array<char, kReadPiece> piece{};
  for (;;) {
    const ssize_t count = ::read(descriptor, piece.data(), piece.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return text;
    }
    text.append(piece.data(), static_cast<std::size_t>(count));
  }
}

Result<int> waitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return startFailure(errno);
    }
  }
  return status;
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool hasDirectory(const std::string& program) { return program.find('/') != std::string::npos; }

}  // namespace

Result<ChildEnd> runChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
    return startFailure(errno);
  }
  Descriptor reading(ends[0]);
  Descriptor writing(ends[1]);
  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), writing.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(actions.get(), writing.get(), STDERR_FILENO);

  std::vector<char*> words;
  words.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) {
    words.push_back(const_cast<char*>(argument.c_str()));
  }
  words.push_back(nullptr);
  pid_t child = 0;
  const int started = hasDirectory(program)
                          ? ::posix_spawn(&child, program.c_str(), actions.get(), nullptr, words.data(), environ)
                          : ::posix_spawnp(&child, program.c_str(), actions.get(), nullptr, words.data(), environ);
  if (started != 0) {
    return startFailure(started);
  }
  // Only the child holds the writing end now, so its end is the pipe's.
  writing.close();
  ChildEnd end;
  end.output = readToEnd(reading.get());
  const Result<int> status = waitFor(child);
  if (!status) {
    return status.failure();
  }
  if (WIFEXITED(*status)) {
    end.exitCode = WEXITSTATUS(*status);
  } else if (WIFSIGNALED(*status)) {
    end.signal = WTERMSIG(*status);
  }
  return end;
}

std::string ownProgramDirectory() {
  std::array<char, PATH_MAX> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) {
    return {};
  }
  const std::string file(path.data(), static_cast<std::size_t>(length));
  return file.substr(0, file.rfind('/'));
}

std::string programFileName(std::string_view name) { return std::string(name); }

bool isRunnableFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

Result<void> makeDirectories(const std::string& path) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (::mkdir(part.c_str(), kDirectoryMode) != 0) {
      const int error = errno;
      if (error != EEXIST) {
        return posix::failureOf(error, posix::FileOperation::create);
      }
      if (!isDirectory(part)) {
        return posix::failureOf(ENOTDIR, posix::FileOperation::create);
      }
    }
    if (end == std::string::npos) {
      return {};
    }
  }
}

}  // namespace platform
