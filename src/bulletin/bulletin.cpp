#include "bulletin/bulletin.h"

#include "state/halt.h"
#include "state/program_state.h"

void writeToBulletin(std::initializer_list<std::string_view> items, CheckPlace place) {
  checkFileResult(program.bulletin.write(items), place);
}

void writeEachToBulletin(char byte, std::size_t count, CheckPlace place) {
  checkFileResult(program.bulletin.writeEach(byte, count), place);
}
