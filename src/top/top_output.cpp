/*
 * Carries the bulletin's bytes to an output file and reduces each outcome to one error number,
 * kNoError meaning success.
 */
#include "top/top_output.h"

#include "platform/files.h"

namespace top {

namespace {

// A failure always stops the run, whatever the system called it.
platform::ErrorNumber errorNumberOf(const platform::Failure& failure) {
  if (!failure) {
    return platform::kNoError;
  }
  return failure->errorNumber != platform::kNoError ? failure->errorNumber : platform::kGeneralFailure;
}

}  // namespace

platform::ErrorNumber TopOutput::create(const std::string& path, std::span<const platform::FileIdentity> inputs) {
  platform::Failure failure;
  // file_ is filled even when opening fails, so only the returned number tells success.
  file_.emplace(platform::OutputFile::openDosName(path, inputs, failure));
  return errorNumberOf(failure);
}

// Like complete(), this dereferences file_ without a test, so create() must come first.
platform::ErrorNumber TopOutput::write(std::span<const char> bytes) {
  return errorNumberOf(file_->write(std::string_view(bytes.data(), bytes.size())));
}

platform::ErrorNumber TopOutput::complete() { return errorNumberOf(file_->complete()); }

}  // namespace top
