#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/error_numbers.h"

namespace history {

/// Why the store could not be used or written. Each has its own place in
/// the manuals, and a message in words beside the DOS number.
enum class StoreProblem {
  open,              // the file could not be opened or made
  inputOrOutput,     // the store is one of the run's inputs or its output
  networkFileSystem, // the store lies on a network file system
  notAStore,         // another program's file, or no database at all
  newerVersion,      // made by a newer quellox
  corrupt,           // the database engine found it damaged
  busy,              // another run kept writing it for the whole wait
  upgrade,           // bringing an older store's layout up to date
  recordNight,       // writing the night
  readWindow,        // reading a window's ranking
};

struct StoreFailure {
  StoreProblem problem;
  platform::ErrorNumber errorNumber;
  std::string words;  // for the sysop, without the store's name
};

/// A value, or the failure that kept it from being made.
template <class T>
class [[nodiscard]] StoreResult {
 public:
  StoreResult(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
  StoreResult(StoreFailure failure) : outcome_(std::in_place_index<1>, std::move(failure)) {}

  explicit operator bool() const { return outcome_.index() == 0; }
  T& operator*() { return std::get<0>(outcome_); }
  T* operator->() { return &std::get<0>(outcome_); }
  const StoreFailure& failure() const { return std::get<1>(outcome_); }

 private:
  std::variant<T, StoreFailure> outcome_;
};

template <>
class [[nodiscard]] StoreResult<void> {
 public:
  StoreResult() = default;
  StoreResult(StoreFailure failure) : failure_(std::move(failure)) {}

  explicit operator bool() const { return !failure_; }
  const StoreFailure& failure() const { return *failure_; }

 private:
  std::optional<StoreFailure> failure_;
};

}  // namespace history
