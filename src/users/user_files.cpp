#include "users/user_files.h"

#include <cstdint>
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

platform::ErrorNumber readRecord(std::int32_t index) {
  const std::int64_t offset = std::int64_t{index} * static_cast<std::int64_t>(ConferenceUserRecord::kSize);
  return program.conferenceUserFile.readAt(offset, program.recordBuffer.bytes());
}

}  // namespace

void openFiles() {
  checkFileResult(program.conferenceUserFile.openExisting(fileNameIn(commandArgument(2), kConferenceUserFileName)),
                  CheckPlace::openConferenceUserFile);
  checkFileResult(readRecord(0), CheckPlace::readFirstRecord);
  checkFileResult(program.mainUserFile.openExisting(fileNameIn(commandArgument(3), kMainUserFileName)),
                  CheckPlace::openMainUserFile);
  checkFileResult(program.bulletin.create(commandArgument(4), {&program.conferenceUserFile, &program.mainUserFile}),
                  CheckPlace::createBulletin);
}

void writeUserLines() {
  bool atEnd = false;
  do {
    checkFileResult(readRecord(program.recordNumber), CheckPlace::readListedRecord);
    writeUserLine(program.recordBuffer);
    ++program.recordNumber;
    checkFileResult(program.conferenceUserFile.testEnd(atEnd), CheckPlace::testEndOfUserFile);
  } while (!atEnd);
}
