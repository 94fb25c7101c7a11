#pragma once

#include <cstddef>

namespace testing_support {

/// What the tests count on in the bulletin of a run: the writer's block,
/// the header's size, and the size of the user line of the default
/// conference's user and of numbered users ("user0", Anytown, 12, 3456, 78).
inline constexpr std::size_t kBlock = 128;
inline constexpr std::size_t kHeaderSize = 460;
inline constexpr std::size_t kUserLineSize = 83;

/// What a disk file holds when a run ends early after `written` bytes: only
/// the whole blocks handed over by then.
constexpr std::size_t wholeBlocksOf(std::size_t written) { return written / kBlock * kBlock; }

/// The bytes written by the end of `lines` user lines.
constexpr std::size_t afterUserLines(std::size_t lines) { return kHeaderSize + lines * kUserLineSize; }

}  // namespace testing_support
