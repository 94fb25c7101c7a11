#include "support/device_bulletin.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "support/fifo_bulletin.h"
#include "support/temp_dir.h"

namespace testing_support {

namespace {

// The descriptor that the next open takes: the lowest one free.
int nextDescriptor() {
  const int probe = ::dup(STDIN_FILENO);
  if (probe < 0) {
    throw std::runtime_error("dup failed");
  }
  ::close(probe);
  return probe;
}

bool isOpenOn(int descriptor, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(descriptor, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

void openBulletinOn(Bulletin& bulletin, int descriptor) {
  const TempDir directory;
  const FifoBulletin device(directory / "device");
  const int opened = nextDescriptor();
  if (!bulletin.create(device.path(), {}) || !isOpenOn(opened, device.path())) {
    throw std::runtime_error("cannot open the bulletin on " + device.path());
  }
  if (::dup2(descriptor, opened) < 0) {
    throw std::runtime_error("cannot put a descriptor in the bulletin's place");
  }
}

}  // namespace testing_support
