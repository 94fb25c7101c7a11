// mkusers: builds a conference's users.cnf and users.dat from a readable
// source, one user a line (see fixtures/user_records.h for the format).
//
//   mkusers SOURCE CONFDIR DATADIR

#include <iostream>
#include <string>

#include "fixtures/file_bytes.h"
#include "fixtures/user_records.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mkusers SOURCE CONFDIR DATADIR\n";
    return 2;
  }
  try {
    const auto entries = fixtures::parseUserSource(fixtures::readFile(argv[1]));
    fixtures::writeFile(std::string(argv[2]) + "/users.cnf", fixtures::encodeConference(entries));
    // The main user file only has to exist: one empty record per user.
    fixtures::writeFile(std::string(argv[3]) + "/users.dat", std::string(entries.size() * fixtures::kMainUserRecordSize, '\0'));
  } catch (const std::exception& error) {
    std::cerr << "mkusers: " << argv[1] << ": " << error.what() << '\n';
    return 1;
  }
  return 0;
}
