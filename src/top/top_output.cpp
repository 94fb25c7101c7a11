#include "top/top_output.h"

namespace top {

platform::ErrorNumber TopOutput::create(const std::string& path) {
  platform::Failure failure;
  file_ = platform::OutputFile::create(path, failure);
  return failure ? file_.errorNumber() : platform::kNoError;
}

platform::ErrorNumber TopOutput::write(std::span<const char> bytes) {
  return file_.write(std::string_view(bytes.data(), bytes.size())) ? file_.errorNumber() : platform::kNoError;
}

platform::ErrorNumber TopOutput::complete() { return file_.complete() ? file_.errorNumber() : platform::kNoError; }

}  // namespace top
