// mkusers.exe takes its command line as the companions take theirs, in
// UTF-16, and reaches its source and the files it writes by their wide
// names: a conference in a directory named in any script is built, from
// cmd.exe as when started directly, and a message names the file as typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/user_records.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

std::string utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

// Read and written by the wide name, which no narrow code page need hold.
std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + utf8(path.u8string()));
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) {
    throw std::runtime_error("cannot write " + utf8(path.u8string()));
  }
}

// "Jyväskylä" as typed, and in code page 437 as the record keeps it.
constexpr std::u8string_view kSource = u8"Jyväskylä | Kahvila | 1 | 2 | 3\n";
const fixtures::UserEntry kUser{"Jyv\x84skyl\x84", "Kahvila", 1, 2, 3};

struct NamedDirectory {
  std::string name;
  std::u8string directory;  // holds the source, conf and data
  bool fromCmd;             // started by cmd.exe, else directly
};

void PrintTo(const NamedDirectory& named, std::ostream* out) { *out << named.name; }

class MkusersNames : public testing::TestWithParam<NamedDirectory> {
 protected:
  // mkusers.exe run in the test's directory on the words, as typed.
  RunResult run(const std::string& words) const {
    RunOptions options;
    options.workingDirectory = base_.path();
    if (GetParam().fromCmd) {
      options.arguments = {"/c", "\"" + testing_support::kMkusers + "\" " + words};
      return testing_support::runProgram("C:\\windows\\system32\\cmd.exe", options);
    }
    options.arguments = {words};
    return testing_support::runProgram(testing_support::kMkusers, options);
  }

  const TempDir base_;
  const std::string typed_ = utf8(GetParam().directory);
  const fs::path directory_ = fs::path(base_.path()) / fs::path(GetParam().directory);
};

TEST_P(MkusersNames, BuildsTheConferenceInADirectoryOfThatName) {
  fs::create_directories(directory_ / "conf");
  fs::create_directories(directory_ / "data");
  writeBytes(directory_ / "users.txt", utf8(kSource));
  const RunResult built = run(typed_ + "\\users.txt " + typed_ + "\\conf " + typed_ + "\\data");
  ASSERT_EQ(built.exitCode, 0) << built.standardError;
  EXPECT_EQ(built.standardError, "");
  EXPECT_EQ(bytesOf(directory_ / "conf" / "users.cnf"), fixtures::encodeConference({kUser}));
  EXPECT_EQ(bytesOf(directory_ / "data" / "users.dat"), std::string(fixtures::kMainUserRecordSize, '\0'));
}

TEST_P(MkusersNames, NamesAMissingSourceAsTyped) {
  fs::create_directories(directory_);
  const std::string source = typed_ + "\\nobody.txt";
  const RunResult missing = run(source + " " + typed_ + " " + typed_);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.standardError.starts_with("mkusers: " + source + ": ")) << missing.standardError;
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(directory_), fs::directory_iterator()),
            std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(
    Directories, MkusersNames,
    testing::Values(
        // In the console's code page and the ANSI one, but not as UTF-8.
        NamedDirectory{"FinnishStartedDirectly", u8"Käyttäjä", false},
        NamedDirectory{"FinnishFromCmd", u8"Käyttäjä", true},
        // In no narrow code page of a Western system.
        NamedDirectory{"GreekStartedDirectly", u8"Ωμέγα", false},
        NamedDirectory{"GreekFromCmd", u8"Ωμέγα", true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
