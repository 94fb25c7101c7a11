// mkusers: builds a conference's users.cnf and users.dat from a readable
// source, one user a line (see fixtures/user_records.h for the format).
//
//   mkusers SOURCE CONFDIR DATADIR

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fixtures/user_records.h"

namespace {

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mkusers SOURCE CONFDIR DATADIR\n";
    return 2;
  }
  try {
    const auto entries = fixtures::parseUserSource(readWhole(argv[1]));
    writeWhole(std::string(argv[2]) + "/users.cnf", fixtures::encodeConference(entries));
    // The main user file only has to exist: one empty record per user.
    writeWhole(std::string(argv[3]) + "/users.dat", std::string(entries.size() * fixtures::kMainUserRecordSize, '\0'));
  } catch (const std::exception& error) {
    std::cerr << "mkusers: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
