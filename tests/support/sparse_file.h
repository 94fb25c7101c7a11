#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

/// Makes `path` a file of `size` bytes of zeros that takes (almost) no disk
/// room, however large. Throws std::runtime_error on failure.
void makeSparseFile(const std::string& path, std::int64_t size);

/// Writes the bytes at `offset` of an existing file, whatever its size.
void writeBytesAt(const std::string& path, std::int64_t offset, std::string_view bytes);

/// `count` bytes from `offset` (fewer at the end of the file).
std::string readBytesAt(const std::string& path, std::int64_t offset, std::size_t count);

/// The file's size in bytes.
std::int64_t sizeOf(const std::string& path);

}  // namespace testing_support
