#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_numbers.h"
#include "platform/standard_streams.h"
#include "platform/stream_files.h"

/// What every run of quellox-view shares, whether it shows files or exports
/// one: its name in messages, its exit codes and its reading of a file.
namespace view {

inline constexpr std::string_view kProgramName = "quellox-view";
inline constexpr std::string_view kStandardInputName = platform::nameOf(platform::StandardStream::input);
inline constexpr std::string_view kStandardOutputName = platform::nameOf(platform::StandardStream::output);

inline constexpr int kAllShown = 0;
inline constexpr int kSomethingFailed = 1;
inline constexpr int kBadUsage = 2;
inline constexpr int kStreamIsAUserFile = platform::kAccessDenied;  // as quellox's refusal
inline constexpr std::uint8_t kEndedByBreak = 255;  // as quellox's break

/// A message on a subject (a file's name, an option: the caller's, shown
/// escaped) for a reason (the system's words or the program's own).
std::string messageLine(std::string_view subject, std::string_view reason);
void report(std::string_view subject, std::string_view reason);
/// Where a failure to read a file is told: report, or a caller's own.
using Reporter = std::function<void(std::string_view subject, std::string_view reason)>;

/// A mistake in the command line; it may quote the caller's words, so it is
/// shown escaped.
void reportMistake(std::string_view mistake);

/// Whether the bytes all reached standard output; a failure is reported,
/// a reader that went away (a pager quit early) is not.
bool writeOutput(std::string_view bytes);

/// How messages name a file: standard input by its name.
std::string nameOfInput(const std::string& path);

/// A file to be read to the screen, opened; refused where standard output
/// writes it, as it would grow as fast as it is read. A failure is
/// reported, and nothing is opened.
std::optional<platform::InputStream> openToShow(const std::string& path, const Reporter& reporter = report);

/// Feeds an open file to `showPart` a part at a time. False when the file
/// could not be read to its end (reported here) or `showPart` stopped
/// (reported there).
template <class ShowPart>
bool readInParts(platform::InputStream& input, const std::string& path, ShowPart showPart,
                 const Reporter& reporter = report) {
  std::string part;
  for (;;) {
    if (const auto read = input.read(part); !read) {
      reporter(nameOfInput(path), read.failure().words());
      return false;
    }
    if (part.empty()) {
      return true;
    }
    if (!showPart(std::string_view(part))) {
      return false;
    }
  }
}

}  // namespace view
