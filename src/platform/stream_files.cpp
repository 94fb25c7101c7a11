#include "platform/stream_files.h"

#include <algorithm>
#include <utility>

#include "platform/host_files.h"
#include "platform/standard_streams.h"

// What is the same on every system: the rules that decide what a name
// given as an input or an output is, in their order; and moving a stream
// hands on its handle, and moving an output its temporary file and its
// lock too. Each system's layer answers the rules' questions, opens,
// closes and abandons its own way.
namespace platform {

namespace {

constexpr std::string_view kInputIsOutput = "input file is output file";

bool isOneOf(const std::optional<FileIdentity>& file, std::span<const FileIdentity> inputs) {
  return file && std::find(inputs.begin(), inputs.end(), *file) != inputs.end();
}

// "-" is the standard stream; so is a name of an open descriptor.
std::optional<NativeHandle> streamNamed(const std::string& path, StandardStream dash) {
  return path == kStandardStreamName ? host::standardHandle(dash) : host::descriptorNamed(path);
}

bool isStandard(NativeHandle handle, StandardStream stream) { return handle == host::standardHandle(stream); }

// Whether standard output is this very file, to be written as the stream
// it is; a standard output closed at start is no file.
bool isStandardOutputFile(const std::optional<FileIdentity>& file) {
  if (!file || !streamUsable(StandardStream::output)) {
    return false;
  }
  const Result<FileIdentity> output = host::identityOpenAt(host::standardHandle(StandardStream::output));
  return output && *output == *file;
}

}  // namespace

Failure inputIsOutput() { return Failure::ofProgram(kInputIsOutput, kAccessDenied); }

Result<InputStream> InputStream::open(const std::string& path) {
  const std::optional<NativeHandle> stream = streamNamed(path, StandardStream::input);
  if (stream && isStandard(*stream, StandardStream::input)) {
    if (const auto usable = streamUsable(StandardStream::input); !usable) {
      return usable.failure();
    }
  }
  const Result<NativeHandle> handle = stream ? Result<NativeHandle>(*stream) : host::openToRead(path);
  if (!handle) {
    return handle.failure();
  }
  InputStream input(*handle, !stream);
  const Result<FileIdentity> identity = host::identityOpenAt(*handle);
  if (!identity) {
    return identity.failure();
  }
  input.identity_ = *identity;
  const Result<std::optional<ContentStamp>> stamp = host::contentStampOpenAt(*handle);
  if (!stamp) {
    return stamp.failure();
  }
  input.openedAs_ = *stamp;
  return input;
}

Result<bool> InputStream::changedSinceOpened() const {
  if (!openedAs_) {
    return false;
  }
  const Result<std::optional<ContentStamp>> now = host::contentStampOpenAt(handle_);
  if (!now) {
    return now.failure();
  }
  return *now != openedAs_;
}

// Only a disk file is read while it is written, as cat(1) sees it: a
// terminal or /dev/null that is both input and output is no such file.
Result<void> refuseStandardOutputAsInput(const InputStream& input) {
  if (diskFileOf(StandardStream::output) == input.identity()) {
    return inputIsOutput();
  }
  return {};
}

Result<OutputFile> OutputFile::open(const std::string& path, std::span<const FileIdentity> inputs) {
  if (const std::optional<NativeHandle> stream = streamNamed(path, StandardStream::output)) {
    const bool isStandardOutput = isStandard(*stream, StandardStream::output);
    if (isStandardOutput) {
      if (const auto usable = streamUsable(StandardStream::output); !usable) {
        return usable.failure();
      }
    }
    const Result<std::optional<FileIdentity>> file = host::diskFileOpenAt(*stream);
    if (!file) {
      return file.failure();
    }
    if (isOneOf(*file, inputs)) {
      return inputIsOutput();
    }
    return OutputFile(*stream, false, isStandardOutput);
  }
  const Result<std::string> target = host::outputTarget(path);
  if (!target) {
    return target.failure();
  }
  const host::NameFacts facts = host::factsAt(*target);
  if (facts.kind == host::NameKind::regular && isOneOf(facts.identity, inputs)) {
    return inputIsOutput();
  }
  if (isStandardOutputFile(facts.identity)) {
    return OutputFile(host::standardHandle(StandardStream::output), false, true);
  }
  if (facts.kind == host::NameKind::directory) {
    return host::directoryRefused();
  }
  // A device or a FIFO cannot be replaced, and must not be.
  if (facts.kind == host::NameKind::device) {
    return openDevice(*target);
  }
  // A read-only file, whose owner meant it to stay as it is, is not
  // replaced behind the owner's back; root is no exception, as on DOS.
  if (facts.readOnly) {
    return host::readOnlyRefused();
  }
  const Result<NativeHandle> held = host::holdToReplace(*target, facts);
  if (!held) {
    return held.failure();
  }
  OutputFile output(kNoHandle, false, false);
  output.lock_ = *held;
  if (const auto opened = output.openTemporaryFile(*target); !opened) {
    return opened.failure();
  }
  return output;
}

InputStream::InputStream(InputStream&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      owned_(std::exchange(other.owned_, false)),
      identity_(other.identity_),
      openedAs_(other.openedAs_) {}

InputStream& InputStream::operator=(InputStream&& other) noexcept {
  if (this != &other) {
    if (owned_) {
      closeHandle();
    }
    handle_ = std::exchange(other.handle_, kNoHandle);
    owned_ = std::exchange(other.owned_, false);
    identity_ = other.identity_;
    openedAs_ = other.openedAs_;
  }
  return *this;
}

InputStream::~InputStream() {
  if (owned_) {
    closeHandle();
  }
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      owned_(std::exchange(other.owned_, false)),
      isStandardOutput_(other.isStandardOutput_),
      isConsole_(other.isConsole_),
      placing_(std::exchange(other.placing_, Placing::direct)),
      temporaryPath_(std::exchange(other.temporaryPath_, {})),
      finalPath_(std::move(other.finalPath_)),
      lock_(std::exchange(other.lock_, kNoHandle)),
      notKept_(std::move(other.notKept_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    abandon();
    handle_ = std::exchange(other.handle_, kNoHandle);
    owned_ = std::exchange(other.owned_, false);
    isStandardOutput_ = other.isStandardOutput_;
    isConsole_ = other.isConsole_;
    placing_ = std::exchange(other.placing_, Placing::direct);
    temporaryPath_ = std::exchange(other.temporaryPath_, {});
    finalPath_ = std::move(other.finalPath_);
    lock_ = std::exchange(other.lock_, kNoHandle);
    notKept_ = std::move(other.notKept_);
  }
  return *this;
}

OutputFile::~OutputFile() { abandon(); }

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), readFrom_(std::exchange(other.readFrom_, 0)) {}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kNoHandle);
    readFrom_ = std::exchange(other.readFrom_, 0);
  }
  return *this;
}

ScratchFile::~ScratchFile() { close(); }

}  // namespace platform
