// The ranking alone, on records made here: which users make the list and in
// what order, whatever the count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/user_records.h"
#include "top/ranking.h"

namespace {

using fixtures::UserEntry;
using top::RankedField;

ConferenceUserRecord recordOf(const UserEntry& entry) {
  ConferenceUserRecord record;
  const std::string bytes = fixtures::encodeRecord(entry);
  std::ranges::transform(bytes, record.bytes().begin(), [](char c) { return static_cast<std::byte>(c); });
  return record;
}

struct RankingCase {
  std::string what;
  RankedField by;
  std::size_t count;
  std::vector<std::string> skips;
  std::vector<UserEntry> users;
  std::vector<std::string> expected;  // the names, best first
};

void PrintTo(const RankingCase& rankingCase, std::ostream* out) { *out << rankingCase.what; }

class Rankings : public testing::TestWithParam<RankingCase> {};

TEST_P(Rankings, ListTheUsersBestFirst) {
  const RankingCase& c = GetParam();
  top::Ranking ranking(c.by, c.count, c.skips);
  for (std::size_t at = 0; at < c.users.size(); ++at) {
    ranking.take(recordOf(c.users[at]), static_cast<std::int64_t>(at));
  }
  std::vector<std::string> names;
  for (const top::RankedUser& user : ranking.takeList()) {
    names.push_back(user.name);
  }
  EXPECT_EQ(names, c.expected);
}

// name | location | files | upk | posted
const std::vector<UserEntry> kBoard{
    {"Sysop", "Home", 9, 900, 90}, {"Ann", "A", 3, 30, 50}, {"Bob", "B", 5, 50, 50},
    {"Cy", "C", 0, 0, 70},         {"Di", "D", -4, -40, -1}, {"Ed", "E", 5, 10, 0},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, Rankings,
    testing::Values(
        RankingCase{"TiesKeepTheFilesOrder", RankedField::posted, 10, {}, kBoard, {"Sysop", "Cy", "Ann", "Bob"}},
        RankingCase{"TiesAtTheCutKeepTheEarlierUser", RankedField::posted, 3, {}, kBoard, {"Sysop", "Cy", "Ann"}},
        RankingCase{"ZerosAndNegativesAreLeftOut", RankedField::files, 10, {}, kBoard, {"Sysop", "Bob", "Ed", "Ann"}},
        RankingCase{"ByKilobytes", RankedField::uploadK, 2, {}, kBoard, {"Sysop", "Bob"}},
        RankingCase{"SkipsInAnyCase", RankedField::posted, 10, {"SYSOP", "bOb"}, kBoard, {"Cy", "Ann"}},
        RankingCase{"ASkipIsTheWholeName", RankedField::posted, 10, {"Sys", "Sysop "}, kBoard,
                    {"Sysop", "Cy", "Ann", "Bob"}},
        RankingCase{"ASkippedUserMakesRoomForTheNext", RankedField::posted, 2, {"sysop"}, kBoard, {"Cy", "Ann"}},
        RankingCase{"ASkipMatchesTheNameAsShownWithoutColourCodes", RankedField::posted, 10, {"bob smith"},
                    {{"@X0FBob@X07 Smith", "", 0, 0, 5}, {"Bob@X0 Smith", "", 0, 0, 4}},
                    {"Bob@X0 Smith"}},
        RankingCase{"ACountLargerThanTheUsers", RankedField::posted, 1000, {}, kBoard, {"Sysop", "Cy", "Ann", "Bob"}},
        RankingCase{"TheLargestCountTakesOnlyWhatTheUsersNeed", RankedField::posted, 2147483647, {}, kBoard,
                    {"Sysop", "Cy", "Ann", "Bob"}},
        RankingCase{"CountZeroKeepsEveryone", RankedField::posted, 0, {}, kBoard, {"Sysop", "Cy", "Ann", "Bob"}},
        RankingCase{"CountOne", RankedField::posted, 1, {}, kBoard, {"Sysop"}},
        RankingCase{"NobodyWithAFigure", RankedField::posted, 10, {}, {{"Zed", "", 1, 1, 0}}, {}},
        RankingCase{"RisingFiguresReplaceTheWorstKept", RankedField::posted, 2, {},
                    {{"a", "", 0, 0, 1}, {"b", "", 0, 0, 2}, {"c", "", 0, 0, 3}, {"d", "", 0, 0, 4}}, {"d", "c"}},
        RankingCase{"TheLargestFigure", RankedField::posted, 2, {},
                    {{"a", "", 0, 0, 1}, {"max", "", 0, 0, INT32_MAX}, {"b", "", 0, 0, INT32_MIN}}, {"max", "a"}}),
    [](const auto& info) { return info.param.what; });

}  // namespace
