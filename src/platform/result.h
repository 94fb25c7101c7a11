#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/error_numbers.h"

/// What every opening and every checked write of the platform answers: a
/// value, or the failure that kept it from being made.
namespace platform {

/// An error code of the system's own (errno, GetLastError), which only the
/// system's layer of the platform reads.
using SystemErrorCode = std::uint32_t;

/// What went wrong: the DOS error number, for a program that reports as DOS
/// programs did, and the words for a user. The system's words are looked up
/// only when asked for, so that making a failure needs no heap: quellox
/// must still stop with its report when memory is short.
class Failure {
 public:
  /// A failure that the system reported, by its own code.
  static Failure ofSystem(SystemErrorCode code, ErrorNumber number) { return Failure(number, code, {}); }
  /// A failure that the program finds itself, in words of its own: a
  /// constant, which outlives every failure.
  static Failure ofProgram(std::string_view words, ErrorNumber number) { return Failure(number, 0, words); }

  ErrorNumber errorNumber() const { return errorNumber_; }
  /// The words ready to be shown ("No such file or directory"); each
  /// system's layer gives its own.
  std::string words() const;

 private:
  Failure(ErrorNumber number, SystemErrorCode code, std::string_view words)
      : errorNumber_(number), systemCode_(code), ownWords_(words) {}

  ErrorNumber errorNumber_;
  SystemErrorCode systemCode_;  // 0 for a failure of the program's own
  std::string_view ownWords_;
};

/// A value of type T, or the failure that kept it from being made. Nothing
/// half-made comes with a failure.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : outcome_(std::in_place_index<1>, failure) {}

  explicit operator bool() const { return outcome_.index() == 0; }
  T& operator*() { return std::get<0>(outcome_); }
  const T& operator*() const { return std::get<0>(outcome_); }
  T* operator->() { return &std::get<0>(outcome_); }
  const T* operator->() const { return &std::get<0>(outcome_); }
  const Failure& failure() const { return std::get<1>(outcome_); }

 private:
  std::variant<T, Failure> outcome_;
};

/// What an operation without a value answers (a write, a swap, a close):
/// done, or the failure. Any result converts to it, its value left behind.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(failure) {}
  template <class T>
  Result(const Result<T>& result) : failure_(result ? std::nullopt : std::optional(result.failure())) {}

  explicit operator bool() const { return !failure_; }
  const Failure& failure() const { return *failure_; }
  /// The DOS error number, kNoError when done.
  ErrorNumber errorNumber() const { return failure_ ? failure_->errorNumber() : kNoError; }

 private:
  std::optional<Failure> failure_;
};

}  // namespace platform
