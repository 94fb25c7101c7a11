#include "platform/user_file_streams.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "dos_screen/argument_separators.h"
#include "platform/host_files.h"

// The rule that keeps every program's standard streams off the user files,
// on every command line: which names count, and which directories a
// command line names. Each system's layer answers what a directory holds
// and what an open file is called.
namespace platform {

namespace {

constexpr std::array kUserFileNames{kConferenceUserFileName, kMainUserFileName};
constexpr std::string_view kUserFileAsStream = "users.cnf and users.dat are never written";

// Where a directory's part of a name ends: DOS's backslash, the system's
// slash, and the colon after a drive letter ("C:users.cnf" is in the
// current directory of drive C).
constexpr std::string_view kDirectoryEnds = "\\/:";

// An option's value in the same word: after the "=" of a long option
// ("--output=DIR/x"), after the letter of a short one ("-oDIR/x").
constexpr std::string_view kLongOptionStart = "--";
constexpr char kShortOptionStart = '-';
constexpr std::size_t kShortOptionLength = 2;
constexpr char kValueStart = '=';

// So many directories searched last are not searched again: the words of
// a long command line in one directory (a shell's *.pcb) read it once.
constexpr std::size_t kRememberedDirectories = 16;

// A standard stream that is a disk file, and whether it is a user file.
struct StreamFile {
  std::optional<FileIdentity> file;
  bool isUserFile = false;

  bool isSought() const { return file && !isUserFile; }
};

bool isSoNamed(StandardStream stream) {
  return std::ranges::any_of(kUserFileNames, [&](std::string_view fileName) {
    return host::isOpenUnderName(host::standardHandle(stream), fileName);
  });
}

StreamFile streamFileOf(StandardStream stream) {
  StreamFile streamFile{diskFileOf(stream)};
  streamFile.isUserFile = streamFile.file && isSoNamed(stream);
  return streamFile;
}

std::optional<std::string_view> optionValueOf(std::string_view word) {
  if (word.starts_with(kLongOptionStart)) {
    const std::size_t valueStart = word.find(kValueStart);
    return valueStart == std::string_view::npos ? std::nullopt : std::optional(word.substr(valueStart + 1));
  }
  if (word.size() > kShortOptionLength && word.front() == kShortOptionStart) {
    return word.substr(kShortOptionLength);
  }
  return std::nullopt;
}

// Looks for the streams' files in every directory that the words name.
class UserFileSearch final : public host::WordTaker {
 public:
  explicit UserFileSearch(std::array<StreamFile*, 2> streams) : streams_(streams) {}

  void take(std::string_view word) override {
    takeName(word);
    if (std::ranges::none_of(word, dos_screen::separatesArguments)) {
      return;
    }
    std::size_t position = 0;
    while (position < word.size()) {
      while (position < word.size() && dos_screen::separatesArguments(word[position])) {
        ++position;
      }
      const std::size_t start = position;
      while (position < word.size() && !dos_screen::separatesArguments(word[position])) {
        ++position;
      }
      if (position > start) {
        takeName(word.substr(start, position - start));
      }
    }
  }

  /// The directory that `directory` names ("" the current one).
  void searchDirectory(std::string_view directory) {
    if (searchedLately(directory)) {
      return;
    }
    for (StreamFile* stream : streams_) {
      if (stream->isSought() && host::holdsUnderName(directory, kUserFileNames, *stream->file)) {
        stream->isUserFile = true;
      }
    }
  }

 private:
  void takeName(std::string_view name) {
    takePath(name);
    if (const auto value = optionValueOf(name)) {
      takePath(*value);
    }
  }

  // The path as a directory, and each directory on the way to it.
  void takePath(std::string_view path) {
    if (path.empty() || std::ranges::none_of(streams_, &StreamFile::isSought)) {
      return;
    }
    searchDirectory(path);
    for (std::size_t end = path.find_first_of(kDirectoryEnds); end != std::string_view::npos;
         end = path.find_first_of(kDirectoryEnds, end + 1)) {
      searchDirectory(path.substr(0, end + 1));
    }
  }

  // Whether the directory was searched lately. Either way it is now the
  // latest; a new one takes the place of the one searched longest ago.
  bool searchedLately(std::string_view directory) {
    auto slot = std::find(lately_.begin(), lately_.begin() + remembered_, directory);
    const bool wasSearched = slot != lately_.begin() + remembered_;
    if (!wasSearched) {
      remembered_ = std::min(remembered_ + 1, lately_.size());
      slot = lately_.begin() + remembered_ - 1;
    }
    std::rotate(lately_.begin(), slot, slot + 1);
    lately_.front() = directory;
    return wasSearched;
  }

  std::array<StreamFile*, 2> streams_;
  std::array<std::string_view, kRememberedDirectories> lately_{};  // the latest first
  std::size_t remembered_ = 0;
};

}  // namespace

std::optional<StandardStream> UserFileStreams::reportStream(StandardStream preferred) const {
  const auto isUserFile = [&](StandardStream stream) { return stream == StandardStream::output ? output : error; };
  const StandardStream other = preferred == StandardStream::output ? StandardStream::error : StandardStream::output;
  if (!isUserFile(preferred)) {
    return preferred;
  }
  if (!isUserFile(other)) {
    return other;
  }
  return std::nullopt;
}

void UserFileStreams::report(std::string_view programName) const {
  const std::optional<StandardStream> reportTo = reportStream(StandardStream::error);
  if (!reportTo) {
    return;
  }
  const StandardStream refused = *reportTo == StandardStream::error ? StandardStream::output : StandardStream::error;
  std::string line(programName);
  line.append(": ").append(nameOf(refused)).append(": ").append(kUserFileAsStream).append("\n");
  writeAll(*reportTo, line);
}

UserFileStreams userFileStreams(std::span<char* const> words) {
  StreamFile output = streamFileOf(StandardStream::output);
  StreamFile error = streamFileOf(StandardStream::error);
  // One file on both streams (">>log 2>&1") is looked for once.
  const bool oneFile = output.file && error.file == output.file;
  if (oneFile) {
    error = {};
  }
  if (output.isSought() || error.isSought()) {
    UserFileSearch search({&output, &error});
    search.searchDirectory({});
    host::takeTypedWords(words, search);
  }
  return {output.isUserFile, oneFile ? output.isUserFile : error.isUserFile};
}

}  // namespace platform
