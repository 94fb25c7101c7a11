#include "users/user_files.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "bulletin/bulletin.h"
#include "bulletin/user_line.h"
#include "state/command_line.h"
#include "state/halt.h"
#include "state/program_state.h"
#include "platform/standard_streams.h"
#include "platform/user_file_streams.h"

namespace {

constexpr char kDosSeparator = '\\';
constexpr std::string_view kNameTooLong = "the name is longer than any system takes";
constexpr std::string_view kTooManyRecords = "more records than the count of users can reach";

// Names are built by plain concatenation, the path, a backslash and the
// file's name: nothing else is added, removed or changed, so
// "c:\bbs\conf1\" gives a name with two backslashes. The buffer is fixed,
// so that no name needs the heap; a name too long for it is longer than any
// system takes, and is refused whole, never cut.
class FileNameIn {
 public:
  FileNameIn(std::string_view path, std::string_view fileName) {
    length_ = path.size() + 1 + fileName.size();
    fits_ = length_ <= name_.size();
    if (fits_) {
      auto end = std::copy(path.begin(), path.end(), name_.begin());
      *end++ = kDosSeparator;
      std::copy(fileName.begin(), fileName.end(), end);
    }
  }

  platform::Result<void> openExisting(platform::File& file) const {
    return fits_ ? file.openExisting(name()) : platform::Failure::ofProgram(kNameTooLong, platform::kPathNotFound);
  }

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

}  // namespace

void checkStandardStreams() {
  const platform::UserFileStreams streams = platform::userFileStreams(program.commandLineWords);
  if (streams.any()) {
    stopBeforeConsole(platform::kAccessDenied, CheckPlace::standardStreamIsInput,
                      streams.reportStream(platform::StandardStream::output));
  }
}

void openFiles() {
  openUserFiles();
  createBulletin();
}

void openUserFiles(std::string_view confpath, std::string_view datapath) {
  checkFileResult(FileNameIn(confpath, platform::kConferenceUserFileName).openExisting(program.conferenceUserFile),
                  CheckPlace::openConferenceUserFile);
  checkFileResult(readRecord(0), CheckPlace::readFirstRecord);
  checkFileResult(testRecordsCountable(program.conferenceUserFile.sizeWhenOpened()), CheckPlace::countUserFileRecords);
  checkFileResult(FileNameIn(datapath, platform::kMainUserFileName).openExisting(program.mainUserFile),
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
