#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/bulletin_layout.h"
#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/display_model.h"
#include "support/programs.h"

namespace {

using testing_support::kHeaderSize;
using testing_support::kUserLineSize;
using testing_support::Conference;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::splitLines;
using testing_support::writeFile;

constexpr std::string_view kProgress =
    "Processing Header...Done\nProcessing Users....Done\nProcessing Bottom...Done\n";
const std::string kSysopLine = "@X07  Sysop" + std::string(13, ' ') + "Anytown" + std::string(26, ' ') + "12" +
                               std::string(11, ' ') + "3456" + std::string(5, ' ') + "78\r\n";

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

/// The entries of the directory whose names equal `name` but for ASCII case,
/// as they are spelt.
std::vector<std::string> entriesSpeltLike(const std::string& directory, const std::string& name) {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (lowerCase(entry.path().filename().string()) == lowerCase(name)) {
      entries.push_back(entry.path().filename().string());
    }
  }
  return entries;
}

std::string footerCountLineOf(const std::string& bulletin) {
  const auto lines = splitLines(bulletin);
  return lines[lines.size() - 4];
}

TEST(Run, WritesHeaderUserLinesAndFooterAndLeavesTheInputsAsTheyWere) {
  const Conference conference({{"Sysop", "Anytown", 12, 3456, 78}, {"Jo", "", 0, 0, 0}});
  const auto result = conference.run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(result.standardError.ends_with(kProgress)) << result.standardError;
  const std::string bulletin = readFile(conference.bulletin());
  ASSERT_EQ(bulletin.size(), kHeaderSize + 2 * kUserLineSize + 500);
  EXPECT_TRUE(bulletin.starts_with("@CLS@@X01"));
  EXPECT_EQ(bulletin.substr(kHeaderSize, kUserLineSize), kSysopLine);
  EXPECT_EQ(bulletin.substr(kHeaderSize + kUserLineSize, kUserLineSize),
            "@X07  Jo" + std::string(42, ' ') + std::string(8, ' ') + "0 " + std::string(13, ' ') + "0 " +
                std::string(5, ' ') + "0\r\n");
  EXPECT_TRUE(bulletin.ends_with("\x01\r\n" + std::string(135, ' ')));
  EXPECT_NE(footerCountLineOf(bulletin).find("2 Users In This Conference"), std::string::npos);
  EXPECT_TRUE(conference.inputsUnchanged());
}

// The bulletin that a plain run on the conference writes, in a file of its own.
std::string bulletinOfAPlainRun(const Conference& conference) {
  const std::string fresh = conference.directory() / "fresh.pcb";
  RunOptions options;
  options.arguments = conference.argumentsWithBulletin(fresh);
  EXPECT_EQ(conference.run(options).exitCode, 0);
  return readFile(fresh);
}

TEST(Run, ListsEveryRecordInFileOrder) {
  std::vector<fixtures::UserEntry> users;
  for (int i = 0; i < 1234; ++i) {
    users.push_back({"user" + std::to_string(i), "", i, 0, 0});
  }
  const Conference conference(users);
  ASSERT_EQ(conference.run().exitCode, 0);
  const auto lines = splitLines(readFile(conference.bulletin()));
  for (int i = 0; i < 1234; ++i) {
    ASSERT_TRUE(lines[static_cast<std::size_t>(6 + i)].starts_with("@X07  user" + std::to_string(i) + " "));
  }
  EXPECT_NE(footerCountLineOf(readFile(conference.bulletin())).find("\b\b\b1234 Users"), std::string::npos);
}

TEST(Run, AnExistingBulletinEndsUpHoldingOnlyTheNewOne) {
  const Conference conference;
  writeFile(conference.bulletin(), std::string(100000, 'X'));
  ASSERT_EQ(conference.run().exitCode, 0);
  EXPECT_EQ(readFile(conference.bulletin()), bulletinOfAPlainRun(conference));
}

TEST(Run, MissingArgumentsShowTheUsageAndTouchNoFile) {
  const Conference conference;
  const auto all = conference.arguments();
  for (std::size_t given = 0; given < all.size(); ++given) {
    RunOptions options;
    options.arguments.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(given));
    // An empty list would mean the conference's own arguments.
    const auto result =
        given == 0 ? testing_support::runProgram(testing_support::kQuellox, {}) : conference.run(options);
    EXPECT_EQ(result.exitCode, 0) << given << " arguments";
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(result.standardError.ends_with(
        "Usage  : Quellox [confname] [confpath] [datapath] [pcbfile]\n"
        "Example: Quellox o/t_utils c:\\bbs\\conf1 c:\\bbs\\data c:\\bbs\\bulls1\\bull1.pcb\n"))
        << result.standardError;
    EXPECT_FALSE(fileExists(conference.bulletin()));
  }
}

TEST(Run, ArgumentsAreCutAtBlanksAndTabsAndExtraOnesIgnored) {
  const Conference conference;
  RunOptions options;
  options.arguments = {"  c\t" + conference.confPath(), conference.dataPath() + "  " + conference.bulletin(), "extra",
                       "more"};
  EXPECT_EQ(conference.run(options).exitCode, 0);
  // The conference name is "c", and the rest as in a plain run.
  EXPECT_EQ(readFile(conference.bulletin()), bulletinOfAPlainRun(conference));
}

TEST(Run, DosNamesAreFoundWhateverTheirCaseAndSeparators) {
  const Conference conference;
  const auto& directory = conference.directory();
  testing_support::renameFile(conference.conferenceUserFile(), conference.confPath() + "/USERS.CNF");
  testing_support::renameFile(conference.confPath(), directory / "Conf");
  testing_support::renameFile(conference.mainUserFile(), conference.dataPath() + "/Users.Dat");
  writeFile(directory / "BULL.PCB", "old bulletin");

  RunOptions options;
  // A trailing backslash doubles the separator, which still names the same directory.
  options.arguments = {"c", "CONF\\", "DATA", "bull.pcb"};
  options.workingDirectory = directory.path();
  const auto result = conference.run(options);
  EXPECT_EQ(result.exitCode, 0) << result.standardOutput;
  EXPECT_EQ(readFile(directory / "BULL.PCB"), bulletinOfAPlainRun(conference));
  EXPECT_EQ(entriesSpeltLike(directory.path(), "bull.pcb"), std::vector<std::string>{"BULL.PCB"});
}

TEST(Run, ANewBulletinIsCreatedAsSpelt) {
  const Conference conference;
  RunOptions options;
  options.arguments = {"c", conference.confPath(), conference.dataPath(), conference.directory().path() + "\\New.PCB"};
  ASSERT_EQ(conference.run(options).exitCode, 0);
  EXPECT_EQ(readFile(conference.directory() / "New.PCB"), bulletinOfAPlainRun(conference));
  EXPECT_EQ(entriesSpeltLike(conference.directory().path(), "new.pcb"), std::vector<std::string>{"New.PCB"});
}

// Longer than Windows' classic 260-character limit, as names of any length
// work on POSIX.
TEST(Run, LongNamesWork) {
  const Conference conference;
  std::string deep = conference.directory().path();
  for (int level = 0; level < 3; ++level) {
    deep.append("/").append(100, static_cast<char>('a' + level));
  }
  testing_support::makeDirectory(deep + "/conf");
  testing_support::makeDirectory(deep + "/data");
  writeFile(deep + "/conf/users.cnf", readFile(conference.conferenceUserFile()));
  writeFile(deep + "/data/users.dat", readFile(conference.mainUserFile()));
  RunOptions options;
  options.arguments = {"c", deep + "\\conf", deep + "\\data", deep + "\\bull.pcb"};
  const auto result = conference.run(options);
  EXPECT_EQ(result.exitCode, 0) << result.standardOutput;
  EXPECT_EQ(readFile(deep + "/bull.pcb"), bulletinOfAPlainRun(conference));
}

#ifndef _WIN32
TEST(Run, ACharacterDeviceTakesTheBulletin) {
  const Conference conference;
  RunOptions options;
  options.arguments = {"c", conference.confPath(), conference.dataPath(), "/dev/null"};
  EXPECT_EQ(conference.run(options).exitCode, 0);
}
#endif

// As DOS took it: the device, whatever the case, the extension or the
// directory before it; no file of that name is made.
TEST(Run, NulTakesTheBulletinAsDosTookIt) {
  const Conference conference;
  const auto& directory = conference.directory();
  for (const std::string& name : std::vector<std::string>{"NUL", "nul", "Nul.pcb", directory / "NUL", directory / "nul.txt"}) {
    RunOptions options;
    options.arguments = {"c", conference.confPath(), conference.dataPath(), name};
    options.workingDirectory = directory.path();
    const auto result = conference.run(options);
    EXPECT_EQ(result.exitCode, 0) << name << ": " << result.standardOutput;
    EXPECT_TRUE(entriesSpeltLike(directory.path(), "nul").empty()) << name;
    EXPECT_TRUE(entriesSpeltLike(directory.path(), "nul.pcb").empty()) << name;
    EXPECT_TRUE(entriesSpeltLike(directory.path(), "nul.txt").empty()) << name;
  }
  EXPECT_TRUE(conference.inputsUnchanged());
#ifndef _WIN32
  // As on DOS, where "IF EXIST dir\NUL" tested for a directory; Windows
  // takes the device whatever the directory.
  RunOptions options;
  options.arguments = {"c", conference.confPath(), conference.dataPath(), directory / "missing/NUL"};
  EXPECT_EQ(conference.run(options).exitCode, 3);
#endif
}


}  // namespace
