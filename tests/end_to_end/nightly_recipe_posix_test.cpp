// The nightly crontab entry that README and quellox(1) give, run by the
// shell as cron would, night after night: only a complete bulletin is ever
// put in place, whatever the night before left behind.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/user_records.h"
#include "support/manual.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/texts.h"

namespace {

using testing_support::readFile;
using testing_support::replaced;
using testing_support::TempDir;
using testing_support::writeFile;

const std::string kCronFields = "30 4 * * * ";
// The entry runs quellox alone, under the board's lock (the README's other
// cron line runs the whole board's job).
const std::string kRecipeStart = "cd /srv/bbs && flock ";

// The entry as README shows it, without its time fields.
std::string recipeInReadme() {
  const std::string readme = readFile(testing_support::kSourceDir + "/README.md");
  const std::size_t start = readme.find("\n" + kCronFields + kRecipeStart);
  if (start == std::string::npos) {
    return "";
  }
  const std::size_t command = start + 1 + kCronFields.size();
  return readme.substr(command, readme.find('\n', command) - command);
}

/// A board's directory as the entry expects it: conf1/users.cnf, data/users.dat.
class Board {
 public:
  Board() {
    testing_support::makeDirectory(dir_ / "conf1");
    testing_support::makeDirectory(dir_ / "data");
    writeFile(dir_ / "data/users.dat", std::string(fixtures::kMainUserRecordSize, '\0'));
  }

  void setUsers(const std::string& conferenceUserBytes) const { writeFile(dir_ / "conf1/users.cnf", conferenceUserBytes); }

  /// One night: the entry run by the shell, on this board, with the
  /// program's words as `words` (what the crontab line says after the program).
  int runNight(const std::string& recipe, const std::string& words = "o/t_utils conf1 data bull1.new") const {
    std::string command = replaced(recipe, "/srv/bbs", dir_.path());
    command = replaced(command, "/usr/local/bin/quellox o/t_utils conf1 data bull1.new",
                       testing_support::shellCommandFor(testing_support::kQuellox) + " " + words);
    command = replaced(command, "/var/log/quellox.log", dir_ / "quellox.log");
    auto options = testing_support::runOptionsWith({"-c", command});
    options.onBuildMachine = true;
    return testing_support::runProgram("/bin/sh", options).exitCode;
  }

  std::string published() const { return readFile(dir_ / "bull1.pcb"); }
  std::string log() const { return readFile(dir_ / "quellox.log"); }
  bool leftBehind() const { return testing_support::fileExists(dir_ / "bull1.new"); }
  std::string path(const std::string& name) const { return dir_ / name; }

 private:
  TempDir dir_;
};

std::string usersNamed(const std::string& prefix, int count) {
  std::vector<fixtures::UserEntry> users;
  for (int i = 0; i < count; ++i) {
    users.push_back({prefix + std::to_string(i), "Anytown", 1, 2, 3});
  }
  return fixtures::encodeConference(users);
}

TEST(NightlyRecipe, ReadmeAndManualGiveTheSameEntry) {
  QUELLOX_NEEDS_MAN();
  const std::string recipe = recipeInReadme();
  ASSERT_NE(recipe, "");
  // The manual breaks the line to fit its page.
  const std::string asOneLine = std::regex_replace(kCronFields + recipe, std::regex("\\s+"), " ");
  EXPECT_NE(testing_support::manualText().find(asOneLine), std::string::npos) << asOneLine;
}

TEST(NightlyRecipe, PublishesOnlyAWholeBulletinThroughAFailedNightAndANightThatLostAnArgument) {
  const std::string recipe = recipeInReadme();
  ASSERT_NE(recipe, "");
  const Board board;

  // Night 1: all well.
  board.setUsers(usersNamed("first", 20));
  EXPECT_EQ(board.runNight(recipe), 0);
  const std::string firstBulletin = board.published();
  EXPECT_TRUE(firstBulletin.ends_with("\x01\r\n" + std::string(135, ' ')));
  EXPECT_NE(firstBulletin.find("20 Users In This Conference"), std::string::npos);

  // Night 2: the last record is cut short, and the run fails in its users
  // phase; the beginning of a bulletin stays behind under the new name.
  const std::string cutShort = usersNamed("second", 20);
  board.setUsers(cutShort + cutShort.substr(0, 123));
  EXPECT_NE(board.runNight(recipe), 0);
  EXPECT_TRUE(board.leftBehind());
  EXPECT_EQ(board.published(), firstBulletin);
  EXPECT_NE(board.log().find("Runtime error 100 at 0002:0005."), std::string::npos) << board.log();

  // Night 3: the line lost an argument; the usage text ends with 0, and
  // nothing was written, so yesterday's beginning must not be published.
  EXPECT_NE(board.runNight(recipe, "o/t_utils conf1 bull1.new"), 0);
  EXPECT_NE(board.log().find("Usage  : Quellox"), std::string::npos);
  EXPECT_EQ(board.published(), firstBulletin);

  // Night 4: mended; the new bulletin is published whole, nothing is left behind.
  board.setUsers(usersNamed("fourth", 3));
  EXPECT_EQ(board.runNight(recipe), 0);
  EXPECT_NE(board.published().find("fourth2"), std::string::npos);
  EXPECT_TRUE(board.published().ends_with("\x01\r\n" + std::string(135, ' ')));
  EXPECT_FALSE(board.leftBehind());
}

// quellox-top's entry, as quellox-top(1) gives it, without its time fields.
std::string topRecipeInManual() {
  const std::string manual = readFile(QUELLOX_TOP_MANUAL);
  const std::size_t start = manual.find("\n" + kCronFields);
  if (start == std::string::npos) {
    return "";
  }
  const std::size_t command = start + 1 + kCronFields.size();
  return replaced(manual.substr(command, manual.find('\n', command) - command), "\\-", "-");
}

// The top ten beside the user bulletin, night after night: a failed night
// leaves the last complete list in place and its report in the log.
TEST(NightlyRecipe, PublishesTheTopTenBesideTheUserBulletin) {
  const std::string recipe = recipeInReadme();
  const std::string topRecipe = topRecipeInManual();
  ASSERT_NE(topRecipe, "");
  const Board board;
  const auto runTopNight = [&] {
    std::string command = replaced(topRecipe, "/srv/bbs", board.path(""));
    command = replaced(command, "/usr/local/bin/quellox-top",
                       testing_support::shellCommandFor(testing_support::kQuelloxTop));
    command = replaced(command, "/var/log/quellox.log", board.path("quellox.log"));
    auto options = testing_support::runOptionsWith({"-c", command});
    options.onBuildMachine = true;
    return testing_support::runProgram("/bin/sh", options).exitCode;
  };

  std::vector<fixtures::UserEntry> users{{"Sysop", "Home", 1, 1, 999}, {"Guest", "Here", 1, 1, 998}};
  for (int i = 0; i < 12; ++i) {
    users.push_back({"poster" + std::to_string(i), "Anytown", 1, 2, 100 + i});
  }
  board.setUsers(fixtures::encodeConference(users));
  EXPECT_EQ(board.runNight(recipe), 0);
  EXPECT_EQ(runTopNight(), 0);
  const std::string topTen = readFile(board.path("top10.pcb"));
  EXPECT_NE(topTen.find("Top 10 Posters"), std::string::npos);
  EXPECT_NE(topTen.find("10 ranked of 14 users"), std::string::npos);
  EXPECT_EQ(topTen.find("Sysop"), std::string::npos);
  EXPECT_NE(topTen.find("poster11"), std::string::npos);
  EXPECT_NE(board.published().find("14 Users In This Conference"), std::string::npos);

  const std::string cutShort = fixtures::encodeConference(users);
  board.setUsers(cutShort + cutShort.substr(0, 123));
  EXPECT_EQ(runTopNight(), 100);
  EXPECT_EQ(readFile(board.path("top10.pcb")), topTen);
  EXPECT_NE(board.log().find("Runtime error 100 at 0002:0005."), std::string::npos) << board.log();
}

/// The entry's lock, held as the run of a night that overran holds it.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : descriptor_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (descriptor_ < 0 || ::flock(descriptor_, LOCK_EX) != 0) {
      throw std::runtime_error("cannot lock " + path);
    }
  }
  ~HeldLock() { ::close(descriptor_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int descriptor_;
};

TEST(NightlyRecipe, ANightThatStartsWhileTheLastOneStillWritesLeavesItAlone) {
  const std::string recipe = recipeInReadme();
  ASSERT_NE(recipe, "");
  const Board board;
  board.setUsers(usersNamed("first", 3));
  ASSERT_EQ(board.runNight(recipe), 0);
  const std::string published = board.published();
  {
    const HeldLock overran(board.path("bull1.lock"));
    const std::string inProgress = published.substr(0, 256);
    writeFile(board.path("bull1.new"), inProgress);
    board.setUsers(usersNamed("second", 3));
    EXPECT_NE(board.runNight(recipe), 0);
    EXPECT_EQ(readFile(board.path("bull1.new")), inProgress);
    EXPECT_EQ(board.published(), published);
  }
  EXPECT_EQ(board.runNight(recipe), 0);
  EXPECT_NE(board.published().find("second2"), std::string::npos);
}

}  // namespace
