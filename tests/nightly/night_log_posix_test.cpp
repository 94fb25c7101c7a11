// The night's log where it goes (a file, systemd's journal stream), what
// --dry-run and --only do, and where the three programs are found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "night_board.h"
#include "support/programs.h"
#include "support/temp_dir.h"
#include "support/texts.h"

namespace {

using testing_support::fileExists;
using testing_support::linesOf;
using testing_support::namesIn;
using testing_support::NightBoard;
using testing_support::readFile;

// The run's standard error on a file of the test's own, as a service's
// log file is, with JOURNAL_STREAM naming `journal` (none: unset).
std::string logOnAFile(const NightBoard& board, const std::string& file, const std::string& journal = {}) {
  testing_support::writeFile(file, "");
  testing_support::RunOptions options;
  options.standardErrorFile = file;
  if (!journal.empty()) {
    struct stat status {};
    EXPECT_EQ(::stat(journal.c_str(), &status), 0);
    options.environment = {"JOURNAL_STREAM=" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino)};
  }
  const testing_support::RunResult result = board.run({}, options);
  EXPECT_EQ(result.exitCode, 0);
  return readFile(file);
}

TEST(NightLog, OnAFileIsOneDatedLinePerStep) {
  NightBoard board({"o/t_utils"});
  const std::vector<std::string> lines = linesOf(logOnAFile(board, board.outputs() / "night.log"));
  // bulletin, export, bulletin page, list, list page; the conference; the board's page; the night.
  ASSERT_EQ(lines.size(), 8U);
  const std::regex dated(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d .+)");
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, dated)) << line;
  }
  EXPECT_TRUE(std::regex_search(lines[0], std::regex(R"( o/t_utils: bulletin \S+bull0\.pcb: 2 users in \d+\.\d s$)")))
      << lines[0];
  EXPECT_NE(lines.back().find("night: 1 of 1 conferences written"), std::string::npos) << lines.back();
}

TEST(NightLog, OnTheJournalStreamCarriesPrioritiesAndNoDate) {
  NightBoard board({"o/t_utils", "broken"});
  std::filesystem::remove(board.conference(1).mainUserFile());
  const std::string file = board.outputs() / "journal";
  testing_support::writeFile(file, "");
  testing_support::RunOptions options;
  options.standardErrorFile = file;
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  options.environment = {"JOURNAL_STREAM=" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino)};
  EXPECT_EQ(board.run({}, options).exitCode, 1);
  const std::vector<std::string> lines = linesOf(readFile(file));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("<6>o/t_utils: bulletin ", 0), 0U) << lines[0];
  bool failureSeen = false;
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(<[346]>[^0-9].*)"))) << line;
    failureSeen |= line.rfind("<3>broken: bulletin ", 0) == 0;
  }
  EXPECT_TRUE(failureSeen) << readFile(file);
  EXPECT_EQ(lines.back().rfind("<3>night: 1 of 2 conferences written", 0), 0U) << lines.back();
}

TEST(NightLog, ForAnotherStreamThanTheJournalsIsDated) {
  // JOURNAL_STREAM inherited from a service whose standard error was sent
  // elsewhere since: the lines are not the journal's.
  NightBoard board({"c"});
  const std::string other = board.outputs() / "other";
  testing_support::writeFile(other, "");
  const std::vector<std::string> lines = linesOf(logOnAFile(board, board.outputs() / "night.log", other));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4}-.* c: bulletin .*)"))) << lines[0];
}

TEST(NightRun, DryRunWritesNothingAndNamesEveryOutput) {
  NightBoard board({"o/t_utils", "games"});
  const auto before = namesIn(board.outputs().path());
  const testing_support::RunResult result = board.run({"--dry-run"});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(namesIn(board.outputs().path()), before);
  EXPECT_EQ(result.standardError, "");
  for (const std::size_t at : {std::size_t{0}, std::size_t{1}}) {
    for (const std::string& output : {board.bulletin(at), board.exportFile(at), board.listFile(at)}) {
      EXPECT_NE(result.standardOutput.find(" " + output + ": quellox"), std::string::npos) << result.standardOutput;
    }
  }
  EXPECT_NE(result.standardOutput.find("board page " + board.web() + "/index.html"), std::string::npos);
}

TEST(NightRun, OnlyRunsTheConferenceNamed) {
  NightBoard board({"o/t_utils", "games"});
  const testing_support::RunResult result = board.run({"--only=games"});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_FALSE(fileExists(board.bulletin(0)));
  EXPECT_TRUE(fileExists(board.bulletin(1)));
  EXPECT_EQ(result.standardError.find("o/t_utils"), std::string::npos) << result.standardError;
  // The board's page would show one conference of two.
  EXPECT_FALSE(fileExists(board.web() + "/index.html"));
  EXPECT_TRUE(fileExists(board.web() + "/games.html"));
}

// PATH as a run sees it, for the test's runs: the test's own, since a
// variable added for a run comes after it.
class SearchPath {
 public:
  explicit SearchPath(const std::string& path) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", path.c_str(), 1);
  }
  SearchPath(const SearchPath&) = delete;
  SearchPath& operator=(const SearchPath&) = delete;
  ~SearchPath() { ::setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST(NightRun, FindsTheProgramsOnPathWhenTheyAreNotBesideIt) {
  // The build's own quellox-nightly, which has none of the three beside it.
  NightBoard board({"c"});
  const auto directoryOf = [](const std::string& program) {
    return std::filesystem::path(program).parent_path().string();
  };
  const SearchPath path(directoryOf(testing_support::kQuellox) + ":" + directoryOf(testing_support::kViewer) + ":" +
                        directoryOf(testing_support::kQuelloxTop));
  const testing_support::RunResult result = testing_support::runProgram(
      testing_support::kNightly, testing_support::runOptionsWith({"--config", board.configFile()}));
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(fileExists(board.exportFile(0)));
}

TEST(NightRun, WithoutTheProgramsSaysItCannotStartThem) {
  NightBoard board({"c"});
  const SearchPath path(board.outputs().path());
  const testing_support::RunResult result = testing_support::runProgram(
      testing_support::kNightly, testing_support::runOptionsWith({"--config", board.configFile()}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.standardError.find("c: bulletin " + board.bulletin(0) + ": cannot start quellox: "),
            std::string::npos)
      << result.standardError;
}

std::string replaced(std::string text, const std::string& name, const std::string& by) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + by.size())) {
    text.replace(at, name.size(), by);
  }
  return text;
}

TEST(NightRun, ThePackagesConfigurationWritesTheSampleConference) {
  // Its paths moved into a temporary directory, the sample copied where it says.
  const testing_support::TempDir root;
  const std::string board = root / "srv/bbs";
  std::filesystem::create_directories(board);
  for (const char* directory : {"conf1", "data"}) {
    std::filesystem::copy(testing_support::kSourceDir + "/examples/" + directory, board + "/" + directory);
  }
  std::string text = readFile(testing_support::kSourceDir + "/packaging/nightly.toml");
  for (const char* path : {"/srv/bbs", "/var/www/bbs", "/var/lib/quellox"}) {
    text = replaced(text, std::string("\"") + path, "\"" + root.path() + path);
  }
  testing_support::writeFile(root / "nightly.toml", text);
  std::filesystem::create_directories(root / "var/lib/quellox");
  const testing_support::RunResult result = testing_support::runProgram(
      NightBoard::nightly(), testing_support::runOptionsWith({"--config", root / "nightly.toml"}));
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readFile(board + "/bull1.pcb"), readFile(testing_support::kSourceDir + "/examples/bull1.pcb"));
  EXPECT_TRUE(fileExists(root / "var/www/bbs/index.html"));
}

TEST(NightRun, HelpAndVersionGoToStandardOutput) {
  for (const char* option : {"--help", "--version"}) {
    const testing_support::RunResult result =
        testing_support::runProgram(NightBoard::nightly(), testing_support::runOptionsWith({option}));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.standardOutput.find("quellox-nightly"), std::string::npos) << option;
    EXPECT_EQ(result.standardError, "") << option;
  }
}

}  // namespace
