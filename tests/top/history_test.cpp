// quellox-top's history on conferences made in temporary directories, a
// night at a time: what each window counts, how users are told apart, what
// the store keeps, and each store it refuses with the store left as it was.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "history/packed_night.h"
#include "history_board.h"
#include "support/conference.h"
#include "support/manual.h"
#include "support/programs.h"
#include "top/reached_places.h"

namespace {

using fixtures::UserEntry;
using testing_support::Board;
using testing_support::Conference;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::writeFile;

/// "name=figure" for each listed user, best first: the ranking in one line.
std::string rankingOf(const std::vector<std::map<std::string, std::string>>& rows, const std::string& figure) {
  std::string text;
  for (const auto& row : rows) {
    text += (text.empty() ? "" : " ") + row.at("name") + "=" + row.at(figure);
  }
  return text;
}

/// The first column of the first row of a query on the store, read by
/// SQLite itself.
std::int64_t storeInteger(const std::string& store, const std::string& sql) {
  sqlite3* database = nullptr;
  if (sqlite3_open_v2(store.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(database);
    throw std::runtime_error("cannot open " + store);
  }
  sqlite3_stmt* statement = nullptr;
  std::int64_t value = -1;
  if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(database);
  return value;
}

/// Every row of a query on the store, a line each, its columns apart.
std::string storeRows(const std::string& store, const std::string& sql) {
  sqlite3* database = nullptr;
  sqlite3_open_v2(store.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::string rows;
  if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        rows.append(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        rows += '|';
      }
      rows += '\n';
    }
  } else {
    rows = "cannot ask: " + std::string(sqlite3_errmsg(database));
  }
  sqlite3_finalize(statement);
  sqlite3_close(database);
  return rows;
}

/// The first line where two texts differ, as each has it and cut short;
/// nothing where they are the same.
std::string firstDifference(const std::string& one, const std::string& other) {
  constexpr std::size_t kShown = 120;
  std::istringstream ones(one);
  std::istringstream others(other);
  for (std::string line, otherLine;;) {
    const bool more = static_cast<bool>(std::getline(ones, line));
    const bool otherMore = static_cast<bool>(std::getline(others, otherLine));
    if (!more && !otherMore) {
      return "";
    }
    if (more != otherMore || line != otherLine) {
      return line.substr(0, kShown) + "\n  against\n" + otherLine.substr(0, kShown);
    }
  }
}

void runSql(const std::string& store, const std::string& sql) {
  sqlite3* database = nullptr;
  sqlite3_open(store.c_str(), &database);
  char* error = nullptr;
  const int code = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error);
  const std::string words = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(database);
  if (code != SQLITE_OK) {
    throw std::runtime_error("sql: " + words);
  }
}

UserEntry poster(const std::string& name, std::int32_t posted, std::int32_t files = 0, std::int32_t upk = 0) {
  return {name, "Town", files, upk, posted};
}

TEST(Nights, TheNightsListIsTheChangeSinceTheNightBefore) {
  Board board;
  board.record("2027-03-01", {poster("Ann", 100), poster("Bob", 50), poster("Cy", 10)});
  board.record("2027-03-02", {poster("Ann", 103), poster("Bob", 58), poster("Cy", 10)});
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-02"), "posted"), "Bob=8 Ann=3");
  // The users of the store's first night count from their numbers of it.
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-01"), "posted"), "");
}

TEST(Nights, ASecondRunOnTheSameNightReplacesItAndAddsNoRows) {
  Board board;
  board.record("2027-03-01", {poster("Ann", 100), poster("Bob", 50)});
  board.record("2027-03-02", {poster("Ann", 101), poster("Bob", 50)});
  const std::int64_t rows = storeInteger(board.store(), "SELECT count(*) FROM reading");
  board.record("2027-03-02", {poster("Ann", 101), poster("Bob", 50)});
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM reading"), rows);
  board.record("2027-03-02", {poster("Ann", 104), poster("Bob", 52)});
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM reading"), rows + 1);
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM night"), 2);
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-02"), "posted"), "Ann=4 Bob=2");
}

// The store grows with activity: a night that changed one user of three adds one row.
TEST(Nights, AUserWhoseNumbersDidNotChangeCostsNoRow) {
  Board board;
  const std::vector<UserEntry> first{poster("Ann", 1), poster("Bob", 2), poster("Cy", 3)};
  board.record("2027-03-01", first);
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM reading"), 3);
  board.record("2027-03-02", first);
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM reading"), 3);
  board.record("2027-03-03", {poster("Ann", 1), poster("Bob", 9), poster("Cy", 3)});
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM reading"), 4);
}

TEST(Windows, AWeekIsItsSevenNightsAndAYearReachesFurther) {
  Board board;
  for (int day = 1; day <= 10; ++day) {
    const std::string night = "2027-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    board.record(night, {poster("Ann", 10 * day), poster("Bob", 100 + 3 * day * day)});
  }
  // From the 3rd to the 10th: Ann 100-30, Bob 400-27.
  const auto week = board.list("week", "2027-03-10");
  EXPECT_EQ(rankingOf(week, "posted"), "Bob=273 Ann=70");
  ASSERT_EQ(week.size(), 2u);
  EXPECT_EQ(week[0].at("first_night"), "2027-03-04");
  EXPECT_EQ(week[0].at("last_night"), "2027-03-10");
  EXPECT_EQ(week[0].at("nights"), "7");
  EXPECT_EQ(week[0].at("window_nights"), "7");
  // The year holds every night the store has: from the first on.
  EXPECT_EQ(rankingOf(board.list("year", "2027-03-10"), "posted"), "Bob=297 Ann=90");
  EXPECT_EQ(rankingOf(board.list("30days", "2027-03-10"), "posted"), "Bob=297 Ann=90");
  // Every format works over a window: --count, --skip, --by.
  EXPECT_EQ(rankingOf(board.list("week", "2027-03-10", {"--count", "1"}), "posted"), "Bob=273");
  EXPECT_EQ(rankingOf(board.list("week", "2027-03-10", {"--skip", "BOB"}), "posted"), "Ann=70");
}

// Files and kilobytes are of the month: the host resets them at its start,
// and a counter that went down between two nights counts its new value.
TEST(Windows, AMonthlyCounterThatWentDownWasResetAtTheMonthsStart) {
  Board board;
  board.record("2027-01-30", {poster("Ann", 5, 10, 1000)});
  board.record("2027-01-31", {poster("Ann", 6, 12, 1200)});
  board.record("2027-02-01", {poster("Ann", 7, 2, 300)});
  board.record("2027-02-02", {poster("Ann", 8, 3, 350)});
  const auto week = board.list("week", "2027-02-02", {"--by", "files"});
  EXPECT_EQ(rankingOf(week, "files"), "Ann=5");
  EXPECT_EQ(rankingOf(week, "upk"), "Ann=550");
  EXPECT_EQ(rankingOf(week, "posted"), "Ann=3");
  // The month starts at its first night: the change from the 31st.
  const auto month = board.list("month", "2027-02-02", {"--by", "upk"});
  EXPECT_EQ(rankingOf(month, "files"), "Ann=3");
  EXPECT_EQ(rankingOf(month, "upk"), "Ann=350");
  ASSERT_EQ(month.size(), 1u);
  EXPECT_EQ(month[0].at("first_night"), "2027-02-01");
  EXPECT_EQ(month[0].at("window_nights"), "2");
}

// A sysop who edits a user's messages down: the fall counts as 0 and the data says so.
TEST(Windows, MessagesPostedThatWentDownCountAsNothingAndSaySo) {
  Board board;
  board.record("2027-03-01", {poster("Ann", 100), poster("Bob", 10)});
  board.record("2027-03-02", {poster("Ann", 90), poster("Bob", 12)});
  board.record("2027-03-03", {poster("Ann", 95), poster("Bob", 13)});
  const auto week = board.list("week", "2027-03-03");
  EXPECT_EQ(rankingOf(week, "posted"), "Ann=5 Bob=3");
  EXPECT_EQ(rankingOf(week, "posted_fell"), "Ann=true Bob=false");
}

// A user who joins after the store's first night counts from 0.
TEST(Windows, ANewUserCountsFromNothing) {
  Board board;
  board.record("2027-03-01", {poster("Ann", 100)});
  board.record("2027-03-02", {poster("Ann", 102), poster("Newcomer", 40)});
  EXPECT_EQ(rankingOf(board.list("week", "2027-03-02"), "posted"), "Newcomer=40 Ann=2");
}

// Nights that cron missed: the window is ranked from those recorded, and
// every format says how many of its nights those are.
TEST(Windows, AWindowWithMissedNightsIsPartialAndEveryFormatSaysSo) {
  Board board;
  for (const auto& [night, posted] : std::vector<std::pair<std::string, int>>{
           {"2027-03-01", 10}, {"2027-03-02", 12}, {"2027-03-03", 15}, {"2027-03-06", 20}, {"2027-03-07", 21}}) {
    board.record(night, {poster("Ann", posted)});
  }
  const auto week = board.list("week", "2027-03-07");
  EXPECT_EQ(rankingOf(week, "posted"), "Ann=11");
  ASSERT_EQ(week.size(), 1u);
  EXPECT_EQ(week[0].at("nights"), "5");
  EXPECT_EQ(week[0].at("window_nights"), "7");
  EXPECT_EQ(week[0].at("series"), "2027-03-01:0 2027-03-02:2 2027-03-03:3 2027-03-06:5 2027-03-07:1");
  const std::string directory = board.conference().directory().path();
  for (const std::string format : {"pcb", "json", "html"}) {
    const std::string output = directory + "/week." + format;
    const RunResult result =
        board.run({"--no-record", "--over", "week", "--night", "2027-03-07", "--format", format}, output);
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput;
    const std::string list = readFile(output);
    const std::string said = format == "json" ? "\"nights\": 5, \"window_nights\": 7"
                                              : "2027-03-01 to 2027-03-07, 5 of 7 nights";
    EXPECT_NE(list.find(said), std::string::npos) << format << "\n" << list;
  }
  EXPECT_NE(readFile(directory + "/week.pcb").find("Top 10 Posters of the Week"), std::string::npos);
}

// The host packs users.cnf: records move up, a deleted one leaves a gap
// that closes. Users are known by name, not by position.
TEST(Users, APackedUsersCnfKeepsEachUsersHistory) {
  Board board;
  board.record("2027-03-01", {poster("Ann", 10), poster("Gone", 500), poster("Cy", 30)});
  board.record("2027-03-02", {poster("Cy", 31), poster("Ann", 14)});
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-02"), "posted"), "Ann=4 Cy=1");
}

TEST(Users, TwoUsersOfOneNameAreToldApartByTheirOrder) {
  Board board;
  board.record("2027-03-01", {poster("John", 10), poster("Mary", 1), poster("John", 200)});
  board.record("2027-03-02", {poster("John", 15), poster("Mary", 1), poster("John", 202)});
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-02"), "posted"), "John=5 John=2");
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM user"), 3);
}

TEST(Store, HoldsSeveralConferencesApart) {
  Board board;
  board.record("2027-03-01", {poster("Ann", 10)}, "one");
  board.record("2027-03-01", {poster("Ann", 500), poster("Zed", 7)}, "two");
  board.record("2027-03-02", {poster("Ann", 13)}, "one");
  board.record("2027-03-02", {poster("Ann", 501), poster("Zed", 17)}, "two");
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-02", {}, "one"), "posted"), "Ann=3");
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-02", {}, "two"), "posted"), "Zed=10 Ann=1");
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM conference"), 2);
}

// A night recorded late, between two others, leaves the later one's change as it was.
TEST(Store, ANightRecordedLateFitsBetweenTheOthers) {
  Board board;
  board.record("2027-03-01", {poster("Ann", 10), poster("Bob", 5)});
  board.record("2027-03-03", {poster("Ann", 20), poster("Bob", 5)});
  board.record("2027-03-02", {poster("Ann", 18), poster("Bob", 9)});
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-03"), "posted"), "Ann=2");
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-02"), "posted"), "Ann=8 Bob=4");
  EXPECT_EQ(rankingOf(board.list("week", "2027-03-03"), "posted"), "Ann=10 Bob=4");
}

TEST(Store, NoRecordRanksWithoutWritingTheNight) {
  Board board;
  board.record("2027-03-01", {poster("Ann", 10)});
  writeFile(board.conference().conferenceUserFile(), fixtures::encodeConference({poster("Ann", 99)}));
  const std::string before = readFile(board.store());
  EXPECT_EQ(rankingOf(board.list("night", "2027-03-02"), "posted"), "");
  EXPECT_EQ(readFile(board.store()), before);
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM night"), 1);
}

TEST(Store, IsMadeWithItsVersionInWalModeAndLeavesNoLogBehind) {
  Board board;
  board.record("2027-03-01", {poster("Ann", 10)});
  EXPECT_FALSE(testing_support::fileExists(board.store() + "-wal"));
  EXPECT_EQ(readFile(board.store()).substr(18, 2), std::string("\x02\x02", 2)) << "WAL in the header";
  EXPECT_EQ(storeInteger(board.store(), "PRAGMA user_version"), 3);
  EXPECT_EQ(storeInteger(board.store(), "PRAGMA application_id"), 0x51784873);
}

// A store of the first layout, of one night of one user.
constexpr const char* kFirstLayout = R"(
    CREATE TABLE conference (id INTEGER PRIMARY KEY, name BLOB NOT NULL UNIQUE);
    CREATE TABLE night (conference INTEGER NOT NULL REFERENCES conference (id), night INTEGER NOT NULL,
                        PRIMARY KEY (conference, night)) WITHOUT ROWID;
    CREATE TABLE user (id INTEGER PRIMARY KEY, conference INTEGER NOT NULL REFERENCES conference (id),
                       name BLOB NOT NULL, ordinal INTEGER NOT NULL, location BLOB NOT NULL,
                       UNIQUE (conference, name, ordinal));
    CREATE TABLE reading (user INTEGER NOT NULL REFERENCES user (id), night INTEGER NOT NULL,
                          posted INTEGER NOT NULL, files INTEGER NOT NULL, upk INTEGER NOT NULL,
                          PRIMARY KEY (user, night)) WITHOUT ROWID;
    INSERT INTO conference VALUES (1, CAST('c' AS BLOB));
    INSERT INTO night VALUES (1, 20513);
    INSERT INTO user VALUES (1, 1, CAST('Ann' AS BLOB), 0, CAST('Town' AS BLOB));
    INSERT INTO reading VALUES (1, 20513, 10, 0, 0);
    PRAGMA application_id = 1366837363;
    PRAGMA user_version = 1;
)";

// The first layout kept no count of users per night: an old store is
// upgraded in place, its nights kept.
TEST(Store, AStoreOfTheFirstLayoutIsUpgraded) {
  Board board;
  runSql(board.store(), kFirstLayout);
  board.record("2026-03-02", {poster("Ann", 17), poster("Bob", 3)});
  EXPECT_EQ(storeInteger(board.store(), "PRAGMA user_version"), 3);
  EXPECT_EQ(storeInteger(board.store(), "SELECT users FROM night WHERE night = 20513"), 1);
  EXPECT_EQ(storeInteger(board.store(), "SELECT users FROM night WHERE night = 20514"), 2);
  EXPECT_EQ(rankingOf(board.list("night", "2026-03-02"), "posted"), "Ann=7 Bob=3");
}

// The second layout kept no packed night: the first night after the
// upgrade goes the whole way and packs it, the next is compared with it.
TEST(Store, AStoreOfTheSecondLayoutIsUpgradedAndItsNextNightsCounted) {
  Board board;
  runSql(board.store(), std::string(kFirstLayout) +
                            "ALTER TABLE night ADD COLUMN users INTEGER NOT NULL DEFAULT 1; PRAGMA user_version = 2;");
  board.record("2026-03-02", {poster("Ann", 17), poster("Bob", 3)});
  EXPECT_EQ(storeInteger(board.store(), "PRAGMA user_version"), 3);
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM latest"), 1);
  board.record("2026-03-03", {poster("Ann", 17), poster("Bob", 9)});
  EXPECT_EQ(rankingOf(board.list("night", "2026-03-02"), "posted"), "Ann=7 Bob=3");
  EXPECT_EQ(rankingOf(board.list("night", "2026-03-03"), "posted"), "Bob=6");
  EXPECT_EQ(rankingOf(board.list("week", "2026-03-03"), "posted"), "Bob=9 Ann=7");
}

// Each night's users.cnf of a board of three parts of the packed night
// whose last ten share names with its first ten: postings here and there, a
// night without change, a move, a record packed away in the last part,
// records added and removed at the end, a monthly reset and a fall, and
// the removed ones added again.
std::vector<std::vector<UserEntry>> nightsOfABusyBoard() {
  constexpr int kPart = static_cast<int>(history::kRecordsPerPart);
  constexpr int kUsers = 2 * kPart + 88;
  std::vector<UserEntry> users;
  for (int at = 0; at < kUsers; ++at) {
    users.push_back(poster("User " + std::to_string(at % (kUsers - 10)), at));
  }
  std::vector<std::vector<UserEntry>> nights{users};
  const auto next = [&](const std::function<void()>& change) {
    change();
    nights.push_back(users);
  };
  next([&] { users[10].posted += 5, users[kPart + 44].posted += 7, users[kUsers - 1].monthFiles = 3; });
  next([] {});
  next([&] { users[42].location = "Elsewhere", users[2 * kPart + 3].posted += 1; });
  next([&] { users.erase(users.begin() + 2 * kPart + 8), users[2 * kPart + 30].posted += 2, users[5].posted += 1; });
  next([&] { users.push_back(poster("User 3", 40)), users[7].posted += 4; });
  next([&] { users.resize(users.size() - 2), users[100].monthUploadK = 50; });
  next([&] { users[100].monthUploadK = 10, users[200].posted -= 3, users[kPart].posted += 1; });
  next([&] { users[kPart - 1].name = "Newcomer", users[kPart].posted += 1; });
  next([&] { users.push_back({"User 9", "Town", 3, 0, kUsers - 1}), users.push_back(poster("User 3", 41)); });
  return nights;
}

// A night compared with the packed one before it keeps what the same night
// keeps when it goes the whole way (the packed night forgotten before it):
// the same users, readings and packed night, night after night.
TEST(Store, ANightComparedWithTheOneBeforeKeepsWhatTheWholeWayKeeps) {
  Board compared;
  Board whole;
  const std::string everything =
      "SELECT 'user', id, name, ordinal, location, NULL FROM user UNION ALL "
      "SELECT 'reading', user, night, posted, files, upk FROM reading UNION ALL "
      "SELECT 'latest', conference, part, hex(records), NULL, NULL FROM latest ORDER BY 1, 2, 3";
  int day = 1;
  for (const std::vector<UserEntry>& users : nightsOfABusyBoard()) {
    const std::string night = "2027-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    ++day;
    compared.record(night, users);
    if (testing_support::fileExists(whole.store())) {
      runSql(whole.store(), "DELETE FROM latest");
    }
    whole.record(night, users);
    ASSERT_EQ(firstDifference(storeRows(compared.store(), everything), storeRows(whole.store(), everything)), "")
        << night;
  }
  // Users first seen after the store's first night count from nothing.
  const int part = static_cast<int>(history::kRecordsPerPart);
  EXPECT_EQ(rankingOf(compared.list("week", "2027-03-09"), "posted"),
            "Newcomer=" + std::to_string(part - 1) + " User 3=40 User 7=4 User " + std::to_string(part) +
                "=2 User " + std::to_string(2 * part + 31) + "=2 User 5=1 User " + std::to_string(2 * part + 3) + "=1");
}

// How the system says that a directory on the way is missing.
#ifdef _WIN32
constexpr const char* kNoSuchDirectory = "Path not found";
#else
constexpr const char* kNoSuchDirectory = "No such file or directory";
#endif

// What a store refuses: the words on the console, the report of its place
// from quellox-top(1) on standard output, and the store's bytes as they were.
struct StoreRefusal {
  std::string what;
  std::function<void(Board&, RunOptions&, std::string& output)> arrange;
  int errorNumber;
  CheckPlace place;
  std::string words;
};

void PrintTo(const StoreRefusal& refusal, std::ostream* out) { *out << refusal.what; }

class Refusals : public testing::TestWithParam<StoreRefusal> {};

const std::string& topManual() {
  static const std::string text = testing_support::renderedManual(QUELLOX_TOP_MANUAL);
  return text;
}

TEST_P(Refusals, LeaveTheStoreAsItWas) {
  QUELLOX_NEEDS_MAN();
  Board board;
  std::string output = board.conference().directory() / "top.pcb";
  writeFile(output, "yesterday's list");
  RunOptions options;
  GetParam().arrange(board, options, output);
  board.conference().rememberInputs();
  const auto storeBefore = testing_support::contentOf(board.store());
  const std::string outputBefore = readFile(output);
  const RunResult result = board.run({"--night", "2027-03-05", "--over", "week"}, output, "c", options);
  EXPECT_EQ(result.exitCode, GetParam().errorNumber) << result.standardError;
  EXPECT_EQ(result.standardOutput, testing_support::reportInText(topManual(), GetParam().errorNumber, GetParam().place));
  EXPECT_NE(result.standardError.find(GetParam().words), std::string::npos) << result.standardError;
  EXPECT_EQ(testing_support::contentOf(board.store()), storeBefore);
  EXPECT_EQ(readFile(output), outputBefore);
  EXPECT_TRUE(board.conference().inputsUnchanged());
}

void recordOneNight(Board& board) {
  board.record("2027-03-01", {poster("Ann", 10), poster("Bob", 20)});
}

INSTANTIATE_TEST_SUITE_P(
    Stores, Refusals,
    testing::Values(
        StoreRefusal{"NotADatabase",
                     [](Board& b, RunOptions&, std::string&) { writeFile(b.store(), std::string(4096, 'x')); }, 5,
                     CheckPlace::storeNotQuellox, "file is not a database"},
        StoreRefusal{"AnotherProgramsDatabase",
                     [](Board& b, RunOptions&, std::string&) {
                       runSql(b.store(), "CREATE TABLE accounts (id INTEGER PRIMARY KEY); INSERT INTO accounts VALUES (1);");
                     },
                     5, CheckPlace::storeNotQuellox, "not a quellox history store"},
        StoreRefusal{"FromANewerVersion",
                     [](Board& b, RunOptions&, std::string&) {
                       recordOneNight(b);
                       runSql(b.store(), "PRAGMA user_version = 7");
                     },
                     5, CheckPlace::storeFromNewerVersion, "its layout is version 7, this program's 3"},
        StoreRefusal{"Damaged",
                     [](Board& b, RunOptions&, std::string&) {
                       std::vector<UserEntry> users;
                       for (int at = 0; at < 2000; ++at) {
                         users.push_back(poster("User " + std::to_string(at), at));
                       }
                       b.record("2027-03-01", users);
                       std::string bytes = readFile(b.store());
                       for (std::size_t at = 4096 * 2; at < bytes.size(); at += 4096) {
                         bytes.replace(at, 64, std::string(64, '\xA5'));
                       }
                       writeFile(b.store(), bytes);
                     },
                     154, CheckPlace::storeCorrupt, "malformed"},
        StoreRefusal{"UsersCnf",
                     [](Board& b, RunOptions&, std::string&) {
                       std::filesystem::remove(b.store());
                       std::filesystem::create_hard_link(b.conference().conferenceUserFile(), b.store());
                     },
                     5, CheckPlace::storeIsInput, "a file that the run reads"},
        StoreRefusal{"TheOutput",
                     [](Board& b, RunOptions&, std::string& output) {
                       recordOneNight(b);
                       output = b.store();
                     },
                     5, CheckPlace::createOutput, ""},
        StoreRefusal{"InAMissingDirectory",
                     [](Board& b, RunOptions&, std::string&) { b.setStore(b.conference().directory() / "missing/history.db"); },
                     3, CheckPlace::openStore, kNoSuchDirectory}),
    [](const auto& info) { return info.param.what; });

// Another run holds the store's write lock for longer than the wait.
TEST(Store, AStoreThatAnotherRunKeepsWritingIsWaitedForThenRefusedWith5) {
  QUELLOX_NEEDS_MAN();
  Board board;
  board.record("2027-03-01", {poster("Ann", 10)});
  const std::string before = readFile(board.store());
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(board.store().c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; DELETE FROM reading;", nullptr, nullptr, nullptr), SQLITE_OK);
  writeFile(board.conference().conferenceUserFile(), fixtures::encodeConference({poster("Ann", 12)}));
  const RunResult result = board.run({"--night", "2027-03-02"}, board.conference().directory() / "top.pcb");
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.standardOutput, testing_support::reportInText(topManual(), 5, CheckPlace::storeBusy));
  EXPECT_NE(result.standardError.find("database is locked"), std::string::npos) << result.standardError;
  EXPECT_EQ(readFile(board.store()), before);
  EXPECT_EQ(storeInteger(board.store(), "SELECT count(*) FROM night"), 1);
}

TEST(CommandLine, AWindowANightOrNoRecordNeedAStore) {
  const Conference conference;
  const std::string output = conference.directory() / "top.pcb";
  for (const auto& [options, line] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--over", "week"}, "--over needs --history"},
           {{"--night", "2027-01-01"}, "--night needs --history"},
           {{"--no-record"}, "--no-record needs --history"},
           {{"--over", "fortnight"}, "--over takes night, week, month, 30days, year or all, not fortnight"},
           {{"--night", "2027-02-30"}, "--night takes a date as YYYY-MM-DD, not 2027-02-30"},
           {{"--night", "27-01-01"}, "--night takes a date as YYYY-MM-DD, not 27-01-01"},
           {{"--history="}, "--history needs the name of a file"}}) {
    RunOptions run;
    run.arguments = options;
    run.arguments.insert(run.arguments.end(), {"c", conference.confPath(), conference.dataPath(), output});
    const RunResult result = testing_support::runProgram(testing_support::kQuelloxTop, run);
    EXPECT_EQ(result.exitCode, 2) << line;
    EXPECT_NE(result.standardError.find("\nquellox-top: " + line + "\n"), std::string::npos) << result.standardError;
    EXPECT_FALSE(testing_support::fileExists(output));
  }
}

}  // namespace
