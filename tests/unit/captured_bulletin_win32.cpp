#include "captured_bulletin.h"

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "state/program_state.h"

namespace testing_support {

namespace {

constexpr DWORD kPipeBufferSize = 64 * 1024;

// A message pipe keeps the boundaries of what it is handed, as a
// sequenced-packet socket does on POSIX.
std::string uniquePipeName() {
  static unsigned counter = 0;
  return "\\\\.\\pipe\\quellox-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

std::vector<std::string> messagesFrom(HANDLE pipe) {
  std::vector<std::string> messages;
  std::string message;
  char buffer[1024];
  for (;;) {
    DWORD got = 0;
    const BOOL whole = ::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr);
    message.append(buffer, got);
    if (whole) {
      messages.push_back(std::move(message));
      message.clear();
    } else if (::GetLastError() != ERROR_MORE_DATA) {
      break;
    }
  }
  return messages;
}

}  // namespace

std::vector<std::string> captureWriteOperations(const std::function<void()>& write) {
  const std::string name = uniquePipeName();
  const HANDLE server = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                           1, kPipeBufferSize, kPipeBufferSize, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("CreateNamedPipeA failed");
  }
  // Opened by its name, as a run opens the bulletin.
  if (!program.bulletin.create(name, {})) {
    ::CloseHandle(server);
    throw std::runtime_error("cannot open the pipe as the bulletin");
  }
  std::vector<std::string> operations;
  std::thread reader([&] { operations = messagesFrom(server); });
  write();
  program.bulletin = Bulletin();  // closes the sending end
  reader.join();
  ::CloseHandle(server);
  return operations;
}

}  // namespace testing_support
