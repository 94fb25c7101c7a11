#pragma once

#include <cstdint>

#include "fixtures/user_records.h"

/// Made-up users for the benchmark: varied names, handles and locations,
/// some longer than their columns, and numbers skewed the way a real
/// conference's are (most users upload nothing in a month).
namespace bench {

/// splitmix64: tiny, and the same sequence on every compiler and library,
/// which std::uniform_int_distribution does not promise.
class Random {
 public:
  static constexpr std::uint64_t kSeed = 0x5155454C4C4F58;  // "QUELLOX"

  explicit Random(std::uint64_t seed = kSeed) : state_(seed) {}

  std::uint64_t next();
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }
  bool percent(std::uint32_t chance);

 private:
  std::uint64_t state_;
};

/// The next made-up user; the same Random seed gives the same users.
fixtures::UserEntry madeUpUser(Random& random);

}  // namespace bench
