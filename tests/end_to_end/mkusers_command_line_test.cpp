// mkusers reads its command line as quellox-view and quellox-top read
// theirs: options anywhere among the operands, "--" ending them, "=" before
// a value, an unknown option named. A command line it cannot take changes
// neither file of the conference.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fixtures/user_records.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

// A byte that only --cp437 takes, so that the records tell whether the
// option was read.
const std::string kSource = "J\x84 | Anytown | 1 | 2 | 3\n";
const std::string kOldConference = "old conference";
const std::string kOldUsers = "old users";
const std::string kUsage =
    "usage: mkusers [--cp437] SOURCE CONFDIR DATADIR\n"
    "Try 'mkusers --help' for more.\n";
const std::string kHelpStart = "usage: mkusers [--cp437] SOURCE CONFDIR DATADIR\nBuilds ";
const std::string kVersion = "mkusers " QUELLOX_VERSION "\n";
// An empty word as the harness passes it: on Windows the command line is
// joined with blanks, so the word is typed in quotes, as in cmd.exe.
#ifdef _WIN32
const std::string kEmptyWord = "\"\"";
#else
const std::string kEmptyWord;
#endif

enum class Shown { nothing, help, version };
// What the conference's two files hold after the run.
enum class Files { kept, built, builtEmpty };

struct CommandLineCase {
  std::string name;
  std::vector<std::string> arguments;  // in the conference's directory
  int exitCode;
  Shown shown;
  std::string mistake;  // the line before the usage on standard error; empty: none
  Files files;
};

void PrintTo(const CommandLineCase& commandLine, std::ostream* out) { *out << commandLine.name; }

class MkusersCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(MkusersCommandLine, IsReadAsTheOtherProgramsReadTheirs) {
  const CommandLineCase& commandLine = GetParam();
  const TempDir directory;
  for (const char* source : {"users.txt", "-users.txt"}) {
    writeFile(directory / source, kSource);
  }
  testing_support::makeDirectory(directory / "conf");
  testing_support::makeDirectory(directory / "data");
  writeFile(directory / "conf/users.cnf", kOldConference);
  writeFile(directory / "data/users.dat", kOldUsers);
  testing_support::RunOptions options;
  options.arguments = commandLine.arguments;
  options.workingDirectory = directory.path();

  const RunResult run = testing_support::runProgram(testing_support::kMkusers, options);
  EXPECT_EQ(run.exitCode, commandLine.exitCode);
  switch (commandLine.shown) {
    case Shown::nothing:
      EXPECT_EQ(run.standardOutput, "");
      break;
    case Shown::help:
      EXPECT_TRUE(run.standardOutput.starts_with(kHelpStart)) << run.standardOutput;
      EXPECT_NE(run.standardOutput.find("--version"), std::string::npos) << run.standardOutput;
      break;
    case Shown::version:
      EXPECT_EQ(run.standardOutput, kVersion);
      break;
  }
  EXPECT_EQ(run.standardError, commandLine.mistake.empty() ? "" : "mkusers: " + commandLine.mistake + "\n" + kUsage);
  const std::string conference = readFile(directory / "conf/users.cnf");
  const std::string users = readFile(directory / "data/users.dat");
  switch (commandLine.files) {
    case Files::kept:
      EXPECT_EQ(conference, kOldConference);
      EXPECT_EQ(users, kOldUsers);
      break;
    case Files::built:
      EXPECT_EQ(conference, fixtures::encodeConference({{"J\x84", "Anytown", 1, 2, 3}}));
      EXPECT_EQ(users, std::string(fixtures::kMainUserRecordSize, '\0'));
      break;
    case Files::builtEmpty:
      EXPECT_EQ(conference, "");
      EXPECT_EQ(users, "");
      break;
  }
}

using Args = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Cases, MkusersCommandLine,
    testing::Values(
        CommandLineCase{"OptionFirst", Args{"--cp437", "users.txt", "conf", "data"}, 0, Shown::nothing, "",
                        Files::built},
        CommandLineCase{"OptionBetweenOperands", Args{"users.txt", "conf", "--cp437", "data"}, 0, Shown::nothing, "",
                        Files::built},
        CommandLineCase{"OptionAfterOperands", Args{"users.txt", "conf", "data", "--cp437"}, 0, Shown::nothing, "",
                        Files::built},
        CommandLineCase{"OperandsAfterTwoDashes", Args{"--cp437", "--", "-users.txt", "conf", "data"}, 0,
                        Shown::nothing, "", Files::built},
        CommandLineCase{"AnOptionAfterTwoDashesIsAnOperand", Args{"--", "users.txt", "conf", "data", "--cp437"}, 2,
                        Shown::nothing, "more than three arguments", Files::kept},
        CommandLineCase{"AnOperandThatLooksLikeAnOption", Args{"-users.txt", "conf", "data"}, 2, Shown::nothing,
                        "unknown option -users.txt", Files::kept},
        CommandLineCase{"StandardInputAsTheSource", Args{"-", "conf", "data"}, 0, Shown::nothing, "",
                        Files::builtEmpty},
        CommandLineCase{"Version", Args{"--version"}, 0, Shown::version, "", Files::kept},
        CommandLineCase{"VersionAmongOperands", Args{"users.txt", "--version", "conf", "data"}, 0, Shown::version,
                        "", Files::kept},
        CommandLineCase{"Help", Args{"--help"}, 0, Shown::help, "", Files::kept},
        CommandLineCase{"HelpByItsLetter", Args{"users.txt", "conf", "data", "-h"}, 0, Shown::help, "", Files::kept},
        CommandLineCase{"HelpBeforeAMistake", Args{"--help", "--bogus"}, 0, Shown::help, "", Files::kept},
        CommandLineCase{"AMistakeBeforeHelp", Args{"--bogus", "--help"}, 2, Shown::nothing,
                        "unknown option --bogus", Files::kept},
        CommandLineCase{"UnknownOption", Args{"--bogus"}, 2, Shown::nothing, "unknown option --bogus", Files::kept},
        CommandLineCase{"UnknownOptionAfterOperands", Args{"users.txt", "conf", "data", "--utf8"}, 2,
                        Shown::nothing, "unknown option --utf8", Files::kept},
        CommandLineCase{"UnknownOptionWithAValue", Args{"--from=utf8", "users.txt", "conf", "data"}, 2,
                        Shown::nothing, "unknown option --from=utf8", Files::kept},
        CommandLineCase{"UnknownLetter", Args{"-x", "users.txt", "conf", "data"}, 2, Shown::nothing,
                        "unknown option -x", Files::kept},
        CommandLineCase{"AValueForAnOptionThatTakesNone", Args{"--cp437=yes", "users.txt", "conf", "data"}, 2,
                        Shown::nothing, "--cp437 takes no value", Files::kept},
        CommandLineCase{"VersionWithAValue", Args{"--version=2"}, 2, Shown::nothing, "--version takes no value",
                        Files::kept},
        CommandLineCase{"TooFewOperands", Args{"users.txt", "conf"}, 2, Shown::nothing, "three arguments are needed",
                        Files::kept},
        CommandLineCase{"NoOperands", Args{}, 2, Shown::nothing, "three arguments are needed", Files::kept},
        CommandLineCase{"TooManyOperands", Args{"users.txt", "conf", "data", "more"}, 2, Shown::nothing,
                        "more than three arguments", Files::kept},
        CommandLineCase{"AnEmptyOperand", Args{kEmptyWord, "conf", "data"}, 2, Shown::nothing,
                        "an argument is empty", Files::kept}),
    [](const auto& info) { return info.param.name; });

}  // namespace
