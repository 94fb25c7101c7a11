// The nightly batch file that docs/windows.md gives, run by cmd.exe as the Task
// Scheduler would: only a complete bulletin is ever put in place.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/texts.h"

namespace {

using testing_support::Conference;
using testing_support::readFile;
using testing_support::replaced;
using testing_support::writeFile;

constexpr std::string_view kDirectory = "C:\\BBS";
constexpr std::string_view kProgram = "C:\\BBS\\QUELLOX.EXE";

// The batch file as docs/windows.md shows it, for a board in `directory`.
std::string batchFileFor(const std::string& directory) {
  const std::string notes = readFile(testing_support::kSourceDir + "/docs/windows.md");
  const std::size_t start = notes.find("@echo off\n");
  const std::size_t end = notes.find("```", start);
  if (start == std::string::npos || end == std::string::npos) {
    throw std::runtime_error("docs/windows.md holds no batch file");
  }
  std::string batch = notes.substr(start, end - start);
  batch = replaced(batch, kProgram, testing_support::kQuellox);
  return replaced(replaced(batch, kDirectory, directory), "\n", "\r\n");
}

class NightlyBatch : public testing::Test {
 protected:
  NightlyBatch() {
    testing_support::makeDirectory(board_ + "\\CONF1");
    testing_support::makeDirectory(board_ + "\\DATA");
    writeFile(board_ + "\\CONF1\\users.cnf", readFile(conference_.conferenceUserFile()));
    writeFile(board_ + "\\DATA\\users.dat", readFile(conference_.mainUserFile()));
    writeFile(board_ + "\\NIGHTLY.BAT", batchFileFor(board_));
  }

  int runNight() const {
    testing_support::RunOptions options;
    options.arguments = {"/c", board_ + "\\NIGHTLY.BAT"};
    return testing_support::runProgram("C:\\windows\\system32\\cmd.exe", options).exitCode;
  }

  Conference conference_;
  const std::string board_ = conference_.directory() / "BBS";
};

TEST_F(NightlyBatch, PutsACompleteBulletinInPlaceAndKeepsTheLog) {
  writeFile(board_ + "\\BULL1.NEW", "a night that never ended");
  runNight();
  testing_support::RunOptions plain;
  plain.arguments = {"o/t_utils", board_ + "\\CONF1", board_ + "\\DATA", conference_.bulletin()};
  ASSERT_EQ(conference_.run(plain).exitCode, 0);
  EXPECT_EQ(readFile(board_ + "\\BULL1.PCB"), readFile(conference_.bulletin()));
  EXPECT_FALSE(std::filesystem::exists(board_ + "\\BULL1.NEW"));
  EXPECT_NE(readFile(board_ + "\\QUELLOX.LOG").find("Processing Bottom...Done"), std::string::npos);
}

// A record cut short stops the run in its users phase, with the new
// bulletin begun: it must not take yesterday's place.
TEST_F(NightlyBatch, AFailedNightKeepsYesterdaysBulletin) {
  writeFile(board_ + "\\BULL1.PCB", "yesterday's bulletin");
  const std::string record = readFile(board_ + "\\CONF1\\users.cnf");
  writeFile(board_ + "\\CONF1\\users.cnf", record + record.substr(0, 123));
  runNight();
  EXPECT_EQ(readFile(board_ + "\\BULL1.PCB"), "yesterday's bulletin");
  EXPECT_NE(readFile(board_ + "\\QUELLOX.LOG").find("Runtime error 100"), std::string::npos);
}

// A program in a directory with a blank, started from a batch file with
// the quotes where a sysop puts them: its name is cut where Windows cuts
// it, the arguments after it as DOS did.
TEST_F(NightlyBatch, AProgramInAQuotedDirectoryWithABlankGetsItsArguments) {
  testing_support::makeDirectory(board_ + "\\Quellox 1");
  std::filesystem::copy_file(testing_support::kQuellox, board_ + "\\Quellox 1\\quellox.exe");
  const std::string program = board_ + "\\\"Quellox 1\"\\quellox.exe";
  writeFile(board_ + "\\NIGHTLY.BAT", "@echo off\r\n" + program + " o/t_utils " + board_ + "\\CONF1 " + board_ +
                                           "\\DATA " + board_ + "\\BULL1.PCB\r\n");
  EXPECT_EQ(runNight(), 0) << readFile(board_ + "\\NIGHTLY.BAT");
  testing_support::RunOptions plain;
  plain.arguments = {"o/t_utils", board_ + "\\CONF1", board_ + "\\DATA", conference_.bulletin()};
  ASSERT_EQ(conference_.run(plain).exitCode, 0);
  EXPECT_EQ(readFile(board_ + "\\BULL1.PCB"), readFile(conference_.bulletin()));
}

// A list named relative to the working directory, as a batch file names
// it, replaces the old one night after night.
TEST_F(NightlyBatch, ATopListNamedRelativelyIsReplacedEveryNight) {
  testing_support::RunOptions options;
  options.arguments = {"--format", "csv", "o/t_utils", "CONF1", "DATA", "top.csv"};
  options.workingDirectory = board_;
  for (int night = 1; night <= 2; ++night) {
    SCOPED_TRACE(night);
    const auto result = testing_support::runProgram(testing_support::kQuelloxTop, options);
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(readFile(board_ + "\\top.csv"), "rank,name,location,files,upk,posted\r\n1,Sysop,Anytown,12,3456,78\r\n");
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(board_)) {
    ++entries;
  }
  EXPECT_EQ(entries, 4U);  // CONF1, DATA, NIGHTLY.BAT and top.csv
}

}  // namespace
