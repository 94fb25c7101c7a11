// The history's web page as headless Chromium draws and reads it: the
// charts on a screenshot, and the charts' labels and their tables of the
// same numbers in the accessibility tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "history_board.h"
#include "support/headless_chromium.h"
#include "support/needed_tool.h"
#include "support/temp_dir.h"
#include "support/texts.h"
#include "view/png_image.h"

namespace {

using fixtures::UserEntry;
using testing_support::Board;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

const std::string kChromium = CHROMIUM_PROGRAM;
constexpr int kNights = 30;
constexpr int kUsers = 12;
constexpr std::size_t kPageLimit = 50'000;
// The charts' ink, and none of the page's text, is this colour.
constexpr testing_support::Rgb kInk{0x1f, 0x4e, 0x9a};

// User u posts u + 1 messages on every (u + 1)th night, so that each line
// differs; the store's first night is their start.
std::vector<UserEntry> usersOnNight(int night) {
  std::vector<UserEntry> users;
  for (int u = 0; u < kUsers; ++u) {
    users.push_back({"User " + std::to_string(u), "Town", 0, 0, (night / (u + 1)) * (u + 1)});
  }
  return users;
}

std::string nightText(int night) {
  const int day = night + 1;
  return std::string("2027-01-") + (day < 10 ? "0" : "") + std::to_string(day);
}

class HistoryPage : public testing::Test {
 protected:
  void SetUp() override {
    for (int night = 0; night < kNights; ++night) {
      board_.record(nightText(night), usersOnNight(night));
    }
  }

  std::string page(const std::vector<std::string>& options) {
    const std::string output = board_.conference().directory() / "top.html";
    std::vector<std::string> all = options;
    all.insert(all.end(), {"--no-record", "--format", "html", "--night", nightText(kNights - 1)});
    const testing_support::RunResult result = board_.run(all, output);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return readFile(output);
  }

  testing_support::RunResult chromium(const std::string& html, std::vector<std::string> options) {
    writeFile(dir_ / "page.html", html);
    return testing_support::runHeadlessChromium(kChromium, dir_ / "profile", dir_ / "page.html", std::move(options));
  }

  int inkPixels(const std::string& html) {
    const std::string shot = dir_ / "shot.png";
    const auto browser = chromium(html, {"--window-size=1400,1800", "--screenshot=" + shot});
    EXPECT_EQ(browser.exitCode, 0) << browser.standardError;
    const auto picture = testing_support::decodePng(readFile(shot));
    if (!picture) {
      ADD_FAILURE() << "no screenshot";
      return 0;
    }
    return static_cast<int>(std::count(picture->pixels.begin(), picture->pixels.end(), kInk));
  }

  Board board_;
  TempDir dir_;
};

TEST_F(HistoryPage, IsOneSelfContainedPageUnder50kBWithAChartForEachListedUserAndTheNights) {
  const std::string html = page({"--over", "30days"});
  EXPECT_LT(html.size(), kPageLimit);
  for (const std::string outside : {"<script", "src=", "href=", "url("}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  std::size_t charts = 0;
  for (std::size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) {
    ++charts;
    EXPECT_EQ(html.compare(html.find(' ', at), 12, " xmlns=\"http"), 0);
    EXPECT_NE(html.substr(at, html.find('>', at) - at).find("role=\"img\" aria-label=\""), std::string::npos);
  }
  EXPECT_EQ(charts, std::size_t{10} + 1);  // the top ten's lines and the conference's bars
}

TEST_F(HistoryPage, AScreenshotShowsTheChartsThatTheAllTimeListHasNot) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(kChromium), "chromium");
  const int drawn = inkPixels(page({"--over", "30days"}));
  // The bars alone cover a good part of their 600 x 120.
  EXPECT_GT(drawn, 600 * 120 / 4);
  EXPECT_EQ(inkPixels(page({})), 0);
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// What the page itself gives a screen reader: Chromium's accessibility
// tree, each chart an image of its label, each table's name and rows as
// their cells read.
TEST_F(HistoryPage, TheChartsAreLabelledAndTheirNumbersAreTabledBesideThem) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(kChromium), "chromium");
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(QUELLOX_PYTHON), "python3");
  writeFile(dir_ / "page.html", page({"--over", "week", "--count", "0"}));
  const auto browser =
      testing_support::readAccessibilityTree(QUELLOX_PYTHON, kChromium, dir_ / "profile", dir_ / "page.html");
  ASSERT_EQ(browser.exitCode, 0) << browser.standardError;
  const std::vector<std::string> lines = linesOf(browser.standardOutput);
  // Over the nights of the 24th to the 30th, user 0 posts 1 each, user 1 2
  // on every second, from the store's first night on the 1st.
  const std::string days = "2027-01-24|2027-01-25|2027-01-26|2027-01-27|2027-01-28|2027-01-29|2027-01-30";
  EXPECT_TRUE(has(lines, "img User 0's messages posted night by night: 1, 1, 1, 1, 1, 1, 1")) << browser.standardOutput;
  EXPECT_TRUE(has(lines, "img User 1's messages posted night by night: 0, 2, 0, 2, 0, 2, 0"));
  EXPECT_TRUE(has(lines, "table Each listed user's messages posted night by night"));
  EXPECT_TRUE(has(lines, "row User|" + days));
  EXPECT_TRUE(has(lines, "row User 0|1|1|1|1|1|1|1"));
  EXPECT_TRUE(has(lines, "row User 1|0|2|0|2|0|2|0"));
  EXPECT_TRUE(has(lines, "table The conference's messages posted night by night"));
  EXPECT_TRUE(has(lines, "row |" + days));
  EXPECT_TRUE(has(lines, "img The conference's messages posted night by night: 1, 36, 6, 3, 13, 14, 1"));
  EXPECT_TRUE(has(lines, "row All users|1|36|6|3|13|14|1"));
}

}  // namespace
