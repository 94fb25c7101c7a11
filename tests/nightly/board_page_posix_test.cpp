// The board's web page as headless Chromium draws and reads it: a picture
// with the conferences on it, links that lead to the pages beside it, and
// the accessibility tree a screen reader walks.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "night_board.h"
#include "support/headless_chromium.h"
#include "support/needed_tool.h"
#include "support/temp_dir.h"
#include "view/png_image.h"

namespace {

using testing_support::fileExists;
using testing_support::NightBoard;
using testing_support::readFile;

const std::string kChromium = CHROMIUM_PROGRAM;
const std::string kPython = QUELLOX_PYTHON;
constexpr std::size_t kBroken = 1;
constexpr std::uintmax_t kTenConferencesLimit = 200'000;

class BoardPage : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(board_.conference(kBroken).mainUserFile());
    const testing_support::RunResult result = board_.run();
    ASSERT_EQ(result.exitCode, 1) << result.standardError;
    page_ = board_.web() + "/index.html";
  }

  std::string accessibilityTree() {
    const testing_support::RunResult result = testing_support::readAccessibilityTree(
        kPython, kChromium, scratch_ / "profile", page_, testing_support::TreeLines::kEveryNode);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return result.standardOutput;
  }

  // The names with characters that HTML would take as its own.
  NightBoard board_{{"o/t_utils", "broken", "a<b>&c"}};
  testing_support::TempDir scratch_;
  std::string page_;
};

TEST_F(BoardPage, IsDrawnWithTheConferencesOnIt) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(kChromium), "chromium");
  const std::string shot = scratch_ / "board.png";
  const auto browser = testing_support::runHeadlessChromium(kChromium, scratch_ / "profile", page_,
                                                            {"--window-size=900,400", "--screenshot=" + shot});
  ASSERT_EQ(browser.exitCode, 0) << browser.standardError;
  const auto picture = testing_support::decodePng(readFile(shot));
  ASSERT_TRUE(picture);
  // Dark ink of the text and the table's lines on the white page.
  std::size_t ink = 0;
  for (const testing_support::Rgb& pixel : picture->pixels) {
    ink += pixel[0] < 0x80 && pixel[1] < 0x80 ? 1 : 0;
  }
  EXPECT_GT(ink, 2000U);
}

TEST_F(BoardPage, LinksLeadToThePagesTheNightWrote) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(kChromium), "chromium");
  const auto browser = testing_support::runHeadlessChromium(kChromium, scratch_ / "profile", page_, {"--dump-dom"});
  ASSERT_EQ(browser.exitCode, 0) << browser.standardError;
  std::set<std::string> targets;
  const std::regex link("<a href=\"([^\"]+)\"");
  for (auto at = std::sregex_iterator(browser.standardOutput.begin(), browser.standardOutput.end(), link);
       at != std::sregex_iterator(); ++at) {
    targets.insert((*at)[1]);
  }
  const std::set<std::string> expected{"o-t_utils.html", "o-t_utils-list-1.html", "a-b--c.html", "a-b--c-list-1.html"};
  EXPECT_EQ(targets, expected) << browser.standardOutput;
  for (const std::string& target : targets) {
    const std::string file = board_.web() + "/" + target;
    ASSERT_TRUE(fileExists(file)) << file;
    EXPECT_EQ(readFile(file).rfind("<!DOCTYPE html>", 0), 0U) << file;
  }
}

TEST_F(BoardPage, ReadsAsATableOfConferencesWithNamedLinks) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(kChromium), "chromium");
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(kPython), "python3");
  const std::string tree = accessibilityTree();
  for (const char* node :
       {"heading \"The board's conferences\"", "table \"Each conference's night, its users, and its pages\"",
        "rowheader \"o/t_utils\"", "rowheader \"a<b>&c\"", "rowheader \"broken\"", "link \"o/t_utils bulletin\"",
        "link \"a<b>&c top posted\"", "cell \"not written tonight\""}) {
    EXPECT_NE(tree.find(node), std::string::npos) << node << "\n" << tree;
  }
}

TEST(BoardPageSize, OfTenConferencesStaysUnder200kB) {
  NightBoard board({"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"});
  ASSERT_EQ(board.run().exitCode, 0);
  std::uintmax_t size = 0;
  for (const auto& entry : std::filesystem::directory_iterator(board.web())) {
    size += entry.file_size();
  }
  EXPECT_LT(size, kTenConferencesLimit);
}

}  // namespace
