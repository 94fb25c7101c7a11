// A board's night, end to end: every conference that can be written is,
// the one that cannot keeps its old bulletin, and the log says which.
#include "night_board.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::contentOf;
using testing_support::fileExists;
using testing_support::NightBoard;
using testing_support::readFile;
using testing_support::writeFile;

constexpr std::size_t kBroken = 1;
const std::string kOldBulletin = "last night's bulletin\r\n";

class BoardWithABrokenConference : public testing::Test {
 protected:
  void SetUp() override {
    writeFile(board_.bulletin(kBroken), kOldBulletin);
    std::filesystem::remove(board_.conference(kBroken).mainUserFile());
    result_ = board_.run();
  }

  NightBoard board_{{"o/t_utils", "broken", "games"}};
  testing_support::RunResult result_;
};

TEST_F(BoardWithABrokenConference, WritesTheOthersAndEndsWithOne) {
  EXPECT_EQ(result_.exitCode, 1) << result_.standardError;
  for (const std::size_t at : {std::size_t{0}, std::size_t{2}}) {
    EXPECT_NE(readFile(board_.bulletin(at)).find("Caller " + std::to_string(at)), std::string::npos);
    EXPECT_TRUE(fileExists(board_.exportFile(at))) << board_.exportFile(at);
    EXPECT_NE(readFile(board_.listFile(at)).find("Caller " + std::to_string(at)), std::string::npos);
  }
  EXPECT_TRUE(fileExists(board_.web() + "/index.html"));
  EXPECT_TRUE(fileExists(board_.web() + "/o-t_utils.html"));
  EXPECT_TRUE(fileExists(board_.web() + "/games-list-1.html"));
}

TEST_F(BoardWithABrokenConference, KeepsTheBrokenOnesOldBulletinAndWritesNothingFromIt) {
  EXPECT_EQ(contentOf(board_.bulletin(kBroken)), kOldBulletin);
  EXPECT_FALSE(fileExists(board_.exportFile(kBroken)));
  EXPECT_FALSE(fileExists(board_.web() + "/broken.html"));
  EXPECT_FALSE(fileExists(board_.listFile(kBroken)));
}

TEST_F(BoardWithABrokenConference, LogNamesTheFailureInWordsAndTheConference) {
  const std::string& log = result_.standardError;
  EXPECT_NE(log.find("broken: bulletin " + board_.bulletin(kBroken) + ": opening users.dat in " +
                     board_.conference(kBroken).dataPath() +
                     " for reading and writing: file not found (Runtime error 002 at 0002:0003); the old file stays"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("night: 2 of 3 conferences written"), std::string::npos) << log;
  EXPECT_NE(log.find("; failed: broken\n"), std::string::npos) << log;
  // The programs' own banners and progress stay out of it.
  EXPECT_EQ(log.find("Orvane Teleris"), std::string::npos) << log;
  EXPECT_EQ(log.find("Processing"), std::string::npos) << log;
}

}  // namespace
