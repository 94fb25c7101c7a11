#include "support/checked_calls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testing_support {

namespace {

void check(int result, const std::string& call, const std::string& path) {
  if (result != 0) {
    throw std::runtime_error(call + " " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

void removeFile(const std::string& path) { check(::unlink(path.c_str()), "unlink", path); }

void renameFile(const std::string& from, const std::string& to) {
  check(std::rename(from.c_str(), to.c_str()), "rename", from);
}

void changeMode(const std::string& path, unsigned mode) {
  check(::chmod(path.c_str(), static_cast<mode_t>(mode)), "chmod", path);
}

void changeOwner(const std::string& path, unsigned owner, unsigned group) {
  check(::chown(path.c_str(), static_cast<uid_t>(owner), static_cast<gid_t>(group)), "chown", path);
}

void makeSymbolicLink(const std::string& target, const std::string& link) {
  check(::symlink(target.c_str(), link.c_str()), "symlink", link);
}

void makeHardLink(const std::string& existing, const std::string& link) {
  check(::link(existing.c_str(), link.c_str()), "link", link);
}

void makeFifo(const std::string& path) { check(::mkfifo(path.c_str(), 0666), "mkfifo", path); }

}  // namespace testing_support
