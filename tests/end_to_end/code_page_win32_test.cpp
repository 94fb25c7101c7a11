#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/texts.h"

namespace {

using testing_support::Conference;
using testing_support::kQuellox;
using testing_support::kQuelloxTop;
using testing_support::readFile;
using testing_support::replaced;
using testing_support::RunOptions;

// "Käyttäjät" as the operator types it, and as code pages 437 and 850 hold it.
constexpr std::u8string_view kTyped = u8"Käyttäjät";
const std::string kInDosCodePage = "K\x84ytt\x84j\x84t";
// A board's directory with characters that code pages 437 and 850 lack (Ł,
// ź), and the one their best fit would make of it.
constexpr std::u8string_view kBoard = u8"Łódź";
constexpr std::u8string_view kLookAlike = u8"Lódz";
const std::string kBoardInDosCodePage = "?\xA2" "d?";
const std::string kLookAlikeInDosCodePage = "L\xA2" "dz";

std::string utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

// As a DOS program received its command line: in the console's code page.
// The conference name goes into the bulletin in it, and a directory of that
// name is found from it.
TEST(CommandLineCodePage, IsTheConsolesAsOnDos) {
  ASSERT_EQ(::GetOEMCP() == 437 || ::GetOEMCP() == 850, true) << "OEM code page " << ::GetOEMCP();
  Conference conference;
  const std::filesystem::path directory =
      std::filesystem::path(conference.directory().path()) / std::filesystem::path(kTyped);
  std::filesystem::create_directory(directory);
  std::filesystem::copy_file(conference.conferenceUserFile(), directory / "users.cnf");
  RunOptions options;
  options.arguments = {utf8(kTyped), conference.directory() / utf8(kTyped), conference.dataPath(),
                       conference.bulletin()};
  const auto result = conference.run(options);
  ASSERT_EQ(result.exitCode, 0) << result.standardOutput;
  const std::string bulletin = readFile(conference.bulletin());
  EXPECT_NE(bulletin.find(kInDosCodePage), std::string::npos);
  EXPECT_EQ(bulletin.find(utf8(kTyped)), std::string::npos);
}

// A conference name with characters that the code page lacks shows them
// as '?' in the bulletin, never as look-alikes (Ł as L, ź as z).
TEST(CommandLineCodePage, HoldsNoLookAlikes) {
  Conference conference;
  RunOptions options;
  options.arguments = {utf8(kBoard), conference.confPath(), conference.dataPath(), conference.bulletin()};
  const auto result = conference.run(options);
  ASSERT_EQ(result.exitCode, 0) << result.standardOutput;
  const std::string bulletin = readFile(conference.bulletin());
  EXPECT_NE(bulletin.find(kBoardInDosCodePage), std::string::npos);
  EXPECT_EQ(bulletin.find(kLookAlikeInDosCodePage), std::string::npos);
}

// Two boards whose names differ only where the console's code page (437
// or 850) lacks a character: "Łódź" and "Lódz", its look-alike. A path in
// the first is never taken for one in the second: the run stops as for a
// path that does not exist, at that file's own place, and nothing of the
// other board is read or written.
struct LookAlikeCase {
  std::string name;
  const std::string& program;
  // {board} is the board with Ł and ź; {conf} and {data} the plain conference's directories
  std::vector<std::string> arguments;
  std::string report;
};

void PrintTo(const LookAlikeCase& testCase, std::ostream* out) { *out << testCase.name; }

class ArgumentWithALookAlike : public testing::TestWithParam<LookAlikeCase> {};

// A file held open by the test, shared with no one: a run that opened it
// would fail with 5 instead of the 3 of a path not found.
class HeldShut {
 public:
  explicit HeldShut(const std::filesystem::path& path)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (handle_ == INVALID_HANDLE_VALUE) {
      throw std::runtime_error("cannot hold " + path.string());
    }
  }
  ~HeldShut() { ::CloseHandle(handle_); }
  HeldShut(const HeldShut&) = delete;
  HeldShut& operator=(const HeldShut&) = delete;

 private:
  HANDLE handle_;
};

// Every file below the directory, with its bytes, by its wide name.
std::map<std::filesystem::path, std::string> filesBelow(const std::filesystem::path& directory) {
  std::map<std::filesystem::path, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return files;
}

TEST_P(ArgumentWithALookAlike, StopsAsForAPathNotFound) {
  const LookAlikeCase& testCase = GetParam();
  const Conference plain;
  const Conference lookAlike{std::vector<fixtures::UserEntry>{{"Other", "Elsewhere", 1, 2, 3}}};
  const std::filesystem::path board = std::filesystem::path(plain.directory().path()) / kBoard;
  const std::filesystem::path other = std::filesystem::path(plain.directory().path()) / kLookAlike;
  for (const auto& [conference, directory] : {std::pair{&plain, board}, std::pair{&lookAlike, other}}) {
    std::filesystem::create_directories(directory / "conf1");
    std::filesystem::create_directories(directory / "data");
    std::filesystem::copy_file(conference->conferenceUserFile(), directory / "conf1" / "users.cnf");
    std::filesystem::copy_file(conference->mainUserFile(), directory / "data" / "users.dat");
  }
  const auto before = filesBelow(plain.directory().path());
  RunOptions options;
  for (const std::string& argument : testCase.arguments) {
    const std::string named = replaced(argument, "{board}", utf8(board.u8string()));
    options.arguments.push_back(replaced(replaced(named, "{conf}", plain.confPath()), "{data}", plain.dataPath()));
  }
  const auto result = [&] {
    const HeldShut conferenceUsers(other / "conf1" / "users.cnf");
    const HeldShut mainUsers(other / "data" / "users.dat");
    return testing_support::runProgram(testCase.program, options);
  }();

  EXPECT_EQ(result.exitCode, 3) << result.standardOutput;
  EXPECT_EQ(result.standardOutput, testCase.report);
  EXPECT_EQ(filesBelow(plain.directory().path()), before);  // no bulletin or list, anywhere
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgumentWithALookAlike,
    testing::Values(
        LookAlikeCase{"ConfPath", kQuellox, {"c", "{board}\\conf1", "{data}", "{board}\\bull1.pcb"},
                      "Runtime error 003 at 0002:0001.\r\n"},
        LookAlikeCase{"DataPath", kQuellox, {"c", "{conf}", "{board}\\data", "{board}\\bull1.pcb"},
                      "Runtime error 003 at 0002:0003.\r\n"},
        LookAlikeCase{"PcbFile", kQuellox, {"c", "{conf}", "{data}", "{board}\\bull1.pcb"},
                      "Runtime error 003 at 0002:0004.\r\n"},
        LookAlikeCase{"ConfPathOfQuelloxTop", kQuelloxTop, {"c", "{board}\\conf1", "{data}", "{board}\\top.pcb"},
                      "Runtime error 003 at 0002:0001.\r\n"},
        LookAlikeCase{"DataPathOfQuelloxTop", kQuelloxTop,
                      {"--format", "csv", "c", "{conf}", "{board}\\data", "{board}\\top.csv"},
                      "Runtime error 003 at 0002:0003.\r\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
