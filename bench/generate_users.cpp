// generate_users: builds a conference of COUNT made-up users for the
// benchmark: users.cnf in CONFDIR and users.dat in DATADIR. The same COUNT
// always gives the same bytes.
//
//   generate_users COUNT CONFDIR DATADIR

#include <charconv>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "fixtures/user_records.h"
#include "made_up_users.h"

namespace {

std::size_t countOf(std::string_view text) {
  std::size_t count = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || count == 0) {
    throw std::invalid_argument("COUNT must be a positive number: " + std::string(text));
  }
  return count;
}

// Record by record, so that a million users never sit in memory at once.
void writeConference(std::size_t count, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  bench::Random random;
  for (std::size_t i = 0; i < count && out; ++i) {
    out << fixtures::encodeRecord(bench::madeUpUser(random));
  }
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// The program only opens users.dat, so it gets its full size without taking
// the disk room: a sparse file.
void writeMainUserFile(std::size_t count, const std::filesystem::path& path) {
  if (!std::ofstream(path, std::ios::binary | std::ios::trunc)) {
    throw std::runtime_error("cannot write " + path.string());
  }
  std::filesystem::resize_file(path, count * fixtures::kMainUserRecordSize);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: generate_users COUNT CONFDIR DATADIR\n";
    return 2;
  }
  try {
    const std::size_t count = countOf(argv[1]);
    writeConference(count, std::filesystem::path(argv[2]) / "users.cnf");
    writeMainUserFile(count, std::filesystem::path(argv[3]) / "users.dat");
  } catch (const std::exception& error) {
    std::cerr << "generate_users: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
