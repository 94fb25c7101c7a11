#include "users/user_files.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "bulletin/user_line.h"
#include "main/command_line.h"
#include "main/halt.h"
#include "main/program_state.h"

namespace {

constexpr std::string_view kConferenceUserFileName = "\\users.cnf";
constexpr std::string_view kMainUserFileName = "\\users.dat";

// Names are built by plain concatenation: nothing is added, removed or
// changed, so "c:\bbs\conf1\" gives a name with two backslashes.
std::string fileNameIn(std::string_view path, std::string_view fileName) {
  std::string name(path);
  name += fileName;
  return name;
}

// recordNumber is 32-bit signed, so at most this many records can be
// counted. A users.cnf that holds more could never be listed to its end: it
// is refused before the bulletin is touched, and should it grow past that
// during the listing, the listing stops before the count would overflow.
constexpr std::int32_t kMostRecords = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLargestListableSize =
    std::int64_t{kMostRecords} * static_cast<std::int64_t>(ConferenceUserRecord::kSize);

platform::ErrorNumber testRecordsCountable(std::int64_t size) {
  return size <= kLargestListableSize ? platform::kNoError : platform::kCountOverflow;
}

platform::ErrorNumber testNextRecordCountable() {
  return program.recordNumber < kMostRecords ? platform::kNoError : platform::kCountOverflow;
}

platform::ErrorNumber readRecord(std::int32_t index) {
  const std::int64_t offset = std::int64_t{index} * static_cast<std::int64_t>(ConferenceUserRecord::kSize);
  return program.conferenceUserFile.readAt(offset, program.recordBuffer.bytes());
}

}  // namespace

void openFiles() {
  checkFileResult(program.conferenceUserFile.openExisting(fileNameIn(commandArgument(2), kConferenceUserFileName)));
  checkFileResult(readRecord(0));
  checkFileResult(testRecordsCountable(program.conferenceUserFile.sizeWhenOpened()));
  checkFileResult(program.mainUserFile.openExisting(fileNameIn(commandArgument(3), kMainUserFileName)));
  checkFileResult(program.bulletin.create(commandArgument(4), {&program.conferenceUserFile, &program.mainUserFile}));
}

void writeUserLines() {
  bool atEnd = false;
  do {
    checkFileResult(readRecord(program.recordNumber));
    writeUserLine(program.recordBuffer);
    ++program.recordNumber;
    checkFileResult(program.conferenceUserFile.testEnd(atEnd));
    if (!atEnd) {
      checkFileResult(testNextRecordCountable());
    }
  } while (!atEnd);
}
