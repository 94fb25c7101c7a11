#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error_numbers.h"
#include "platform/files.h"

/// Files read and written front to back a piece at a time, for programs that
/// must not hold a whole file in memory. Every failure is the system's words
/// for it ("No such file or directory"), ready to be shown to the user.
namespace platform {

using Failure = std::optional<std::string>;

/// A file read from its start to its end, or standard input.
class InputStream {
 public:
  /// The name "-" is standard input, which is left open at the end.
  static InputStream open(const std::string& path, Failure& failure);

  InputStream(InputStream&& other) noexcept;
  InputStream& operator=(InputStream&& other) noexcept;
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;
  ~InputStream();

  /// Replaces `piece` with the next bytes of the file; empty at its end.
  Failure read(std::string& piece);

 private:
  InputStream(NativeHandle handle, bool owned) : handle_(handle), owned_(owned) {}
  /// Closes the handle this stream owns; each system's layer does it its own way.
  void closeHandle();

  NativeHandle handle_ = kNoHandle;
  bool owned_ = false;
};

/// What a program writes as its result: standard output, or a file that
/// takes the place of the named one only once it is complete. Until then the
/// bytes go to a new file of a passing name in the same directory, which is
/// removed when the output is abandoned or a signal ends the process; a
/// named file that is a device or a FIFO is written directly. While the
/// passing file exists, the file-size limit fails a write instead of ending
/// the process. One output file at a time.
class OutputFile {
 public:
  static OutputFile standardOutput();
  /// The replaced file's permissions carry over to the new one; a read-only
  /// file is not replaced.
  static OutputFile create(const std::string& path, Failure& failure);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Abandons the output unless it was completed.
  ~OutputFile();

  Failure write(std::string_view bytes);
  /// Puts the file in place of the named one, its bytes on the disk first.
  Failure complete();
  /// Gives the output up before it is complete: the named file stays as it
  /// was, and nothing is left behind.
  void abandon();

  /// The DOS error number of the last failure (of create too), for a
  /// program that reports as DOS programs did; 0 before any.
  ErrorNumber errorNumber() const { return errorNumber_; }

 private:
  OutputFile(NativeHandle handle, std::string passingPath, std::string finalPath, bool owned)
      : handle_(handle), passingPath_(std::move(passingPath)), finalPath_(std::move(finalPath)), owned_(owned) {}
  /// An output that could not be made, with the DOS error number of why.
  static OutputFile refused(ErrorNumber errorNumber);
  /// Notes the DOS error number of a failure, and gives its words back.
  Failure failedWith(ErrorNumber errorNumber, Failure words) {
    errorNumber_ = errorNumber;
    return words;
  }

  NativeHandle handle_ = kNoHandle;
  std::string passingPath_;  // empty: written directly
  std::string finalPath_;
  bool owned_ = false;
  ErrorNumber errorNumber_ = kNoError;
};

}  // namespace platform
