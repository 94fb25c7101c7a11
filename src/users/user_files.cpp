#include "users/user_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "bulletin/bulletin.h"
#include "bulletin/user_line.h"
#include "state/command_line.h"
#include "state/halt.h"
#include "state/program_state.h"
#include "platform/standard_streams.h"

namespace {

constexpr std::string_view kConferenceUserFileName = "\\users.cnf";
constexpr std::string_view kMainUserFileName = "\\users.dat";
constexpr std::string_view kNameTooLong = "the name is longer than any system takes";
constexpr std::string_view kTooManyRecords = "more records than the count of users can reach";

// Names are built by plain concatenation: nothing is added, removed or
// changed, so "c:\bbs\conf1\" gives a name with two backslashes. The
// buffer is fixed, so that no name needs the heap; a name too long for it
// is longer than any system takes, and is refused whole, never cut.
class FileNameIn {
 public:
  FileNameIn(std::string_view path, std::string_view fileName) {
    fits_ = path.size() + fileName.size() <= name_.size();
    if (fits_) {
      std::copy(fileName.begin(), fileName.end(), std::copy(path.begin(), path.end(), name_.begin()));
      length_ = path.size() + fileName.size();
    }
  }

  platform::Result<void> openExisting(platform::File& file) const {
    return fits_ ? file.openExisting(name()) : platform::Failure::ofProgram(kNameTooLong, platform::kPathNotFound);
  }

  bool isOpenAs(platform::StandardStream stream) const { return fits_ && platform::isFileNamed(stream, name()); }

 private:
  std::string_view name() const { return {name_.data(), length_}; }

  std::array<char, platform::kLongestName> name_{};
  std::size_t length_ = 0;
  bool fits_ = false;
};

// recordNumber is 32-bit signed, so at most this many records can be
// counted. A users.cnf that holds more could never be listed to its end: it
// is refused before the bulletin is touched, and should it grow past that
// during the listing, the listing stops before the count would overflow.
constexpr std::int32_t kMostRecords = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLargestListableSize =
    std::int64_t{kMostRecords} * static_cast<std::int64_t>(ConferenceUserRecord::kSize);

platform::Result<void> countable(bool canBeCounted) {
  if (canBeCounted) {
    return {};
  }
  return platform::Failure::ofProgram(kTooManyRecords, platform::kCountOverflow);
}

platform::Result<void> testRecordsCountable(std::int64_t size) { return countable(size <= kLargestListableSize); }

platform::Result<void> testNextRecordCountable() { return countable(program.recordNumber < kMostRecords); }

platform::Result<void> readRecord(std::int32_t index) {
  const std::int64_t offset = std::int64_t{index} * static_cast<std::int64_t>(ConferenceUserRecord::kSize);
  return program.conferenceUserFile.readAt(offset, program.recordBuffer.bytes());
}

// Whether the stream is one of the inputs that the paths given so far name.
bool isAnInput(platform::StandardStream stream, std::string_view confpath, std::string_view datapath) {
  const auto isInput = [&](std::string_view path, std::string_view fileName) {
    return !path.empty() && FileNameIn(path, fileName).isOpenAs(stream);
  };
  return isInput(confpath, kConferenceUserFileName) || isInput(datapath, kMainUserFileName);
}

// Whether the stream is an input of some reading of the words: any of them
// may be either path.
bool couldBeAnInput(platform::StandardStream stream, std::span<const std::string_view> words) {
  return std::ranges::any_of(words, [&](std::string_view word) { return isAnInput(stream, word, word); });
}

// The stop when a stream is an input; the report goes to the other one,
// output first, or nowhere.
void stopIfAnInput(bool outputIsInput, bool errorIsInput) {
  if (!outputIsInput && !errorIsInput) {
    return;
  }
  std::optional<platform::StandardStream> reportTo;
  if (!outputIsInput) {
    reportTo = platform::StandardStream::output;
  } else if (!errorIsInput) {
    reportTo = platform::StandardStream::error;
  }
  stopBeforeConsole(platform::kAccessDenied, CheckPlace::standardStreamIsInput, reportTo);
}

}  // namespace

void checkStandardStreams() {
  if (holdsEveryArgument()) {
    checkStandardStreams(commandArgument(Argument::conferencePath), commandArgument(Argument::dataPath));
    return;
  }
  // An argument is missing, and the usage text follows: the words may be
  // meant otherwise than their places say (a conference name left out).
  std::array<std::string_view, kArgumentCount> room;
  checkStandardStreamsAgainst(givenArguments(room));
}

void checkStandardStreams(std::string_view confpath, std::string_view datapath) {
  stopIfAnInput(isAnInput(platform::StandardStream::output, confpath, datapath),
                isAnInput(platform::StandardStream::error, confpath, datapath));
}

void checkStandardStreamsAgainst(std::span<const std::string_view> words) {
  stopIfAnInput(couldBeAnInput(platform::StandardStream::output, words),
                couldBeAnInput(platform::StandardStream::error, words));
}

void openFiles() {
  openUserFiles();
  createBulletin();
}

void openUserFiles(std::string_view confpath, std::string_view datapath) {
  checkFileResult(FileNameIn(confpath, kConferenceUserFileName).openExisting(program.conferenceUserFile),
                  CheckPlace::openConferenceUserFile);
  checkFileResult(readRecord(0), CheckPlace::readFirstRecord);
  checkFileResult(testRecordsCountable(program.conferenceUserFile.sizeWhenOpened()), CheckPlace::countUserFileRecords);
  checkFileResult(FileNameIn(datapath, kMainUserFileName).openExisting(program.mainUserFile),
                  CheckPlace::openMainUserFile);
}

void openUserFiles() { openUserFiles(commandArgument(Argument::conferencePath), commandArgument(Argument::dataPath)); }

void writeUserLines() {
  struct LineWriter final : RecordTaker {
    void take(const ConferenceUserRecord& record) override { writeUserLine(record); }
  } lines;
  listUserRecords(lines);
}

void listUserRecords(RecordTaker& taker) {
  bool atEnd = false;
  do {
    checkFileResult(readRecord(program.recordNumber), CheckPlace::readListedRecord);
    taker.take(program.recordBuffer);
    ++program.recordNumber;
    const platform::Result<bool> end = program.conferenceUserFile.testEnd();
    checkFileResult(end, CheckPlace::testEndOfUserFile);
    atEnd = *end;
    if (!atEnd) {
      checkFileResult(testNextRecordCountable(), CheckPlace::countListedRecord);
    }
  } while (!atEnd);
}
