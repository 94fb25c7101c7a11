#include "bulletin/bulletin.h"

#include "state/command_line.h"
#include "state/halt.h"
#include "state/program_state.h"

void createBulletin() {
  checkFileResult(program.bulletin.create(commandArgument(Argument::bulletin),
                                          {&program.conferenceUserFile, &program.mainUserFile}),
                  CheckPlace::createBulletin);
}

void writeToBulletin(std::initializer_list<std::string_view> items, CheckPlace place) {
  checkFileResult(program.bulletin.write(items), place);
}

void writeEachToBulletin(char byte, std::size_t count, CheckPlace place) {
  checkFileResult(program.bulletin.writeEach(byte, count), place);
}
