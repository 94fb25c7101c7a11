#include "captured_bulletin.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/program_state.h"
#include "support/device_bulletin.h"

namespace testing_support {

std::vector<std::string> captureWriteOperations(const std::function<void()>& write) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  openBulletinOn(program.bulletin, ends[0]);
  ::close(ends[0]);
  write();
  program.bulletin = Bulletin();  // closes the sending end
  std::vector<std::string> operations;
  char packet[1024];
  ssize_t got = 0;
  while ((got = ::recv(ends[1], packet, sizeof packet, 0)) > 0) {
    operations.emplace_back(packet, static_cast<std::size_t>(got));
  }
  ::close(ends[1]);
  return operations;
}

}  // namespace testing_support
