// The history store through every failure a night can meet: each write and
// each flush of the store failing or killed in turn, a store on a network
// file system. After each, SQLite's own integrity check passes and the
// store holds what it held before the night, or the whole night.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "injected_fault.h"
#include "support/conference.h"
#include "support/manual.h"
#include "support/programs.h"

namespace {

using fixtures::UserEntry;
using testing_support::Conference;
using testing_support::InjectedFault;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::writeFile;

constexpr int kUsers = 3000;

std::vector<UserEntry> usersOfNight(int night) {
  std::vector<UserEntry> users;
  for (int at = 0; at < kUsers; ++at) {
    users.push_back({"User " + std::to_string(at), "Town", at % 7 * night, at * night, at % 3 == 0 ? at + night : at});
  }
  return users;
}

/// Every row of the store, as SQLite reads it, or the words of its failure.
std::string contentOfStore(const std::string& store) {
  sqlite3* database = nullptr;
  std::string content;
  if (sqlite3_open_v2(store.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    content = "cannot open";
  }
  for (const char* sql : {"PRAGMA integrity_check", "SELECT * FROM conference ORDER BY id",
                          "SELECT * FROM night ORDER BY conference, night", "SELECT * FROM user ORDER BY id",
                          "SELECT * FROM reading ORDER BY user, night",
                          "SELECT conference, part, hex(records) FROM latest ORDER BY conference, part"}) {
    sqlite3_stmt* statement = nullptr;
    if (content == "cannot open" || sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
      content += std::string("| cannot read: ") + sqlite3_errmsg(database);
      break;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const unsigned char* text = sqlite3_column_text(statement, column);
        content += text ? reinterpret_cast<const char*>(text) : "NULL";
        content += ',';
      }
      content += '\n';
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(database);
  return content;
}

/// A conference with one night in its store, copied afresh for each run.
class StoreFaults : public testing::Test {
 protected:
  void SetUp() override {
    base_ = conference_.directory() / "base.db";
    recordNight(base_, "2027-05-01", RunOptions{});
    before_ = contentOfStore(base_);
    ASSERT_NE(before_.find("ok,\n"), std::string::npos) << before_;
    const std::string whole = conference_.directory() / "whole.db";
    std::filesystem::copy_file(base_, whole);
    ASSERT_EQ(recordNight(whole, "2027-05-02", RunOptions{}).exitCode, 0);
    after_ = contentOfStore(whole);
    ASSERT_NE(after_, before_);
  }

  RunResult recordNight(const std::string& store, const std::string& night, RunOptions options) {
    writeFile(conference_.conferenceUserFile(), fixtures::encodeConference(usersOfNight(night == "2027-05-01" ? 1 : 2)));
    options.arguments = {"--history", store, "--night", night, "c", conference_.confPath(), conference_.dataPath(),
                         conference_.directory() / "top.pcb"};
    return testing_support::runProgram(testing_support::kQuelloxTop, options);
  }

  /// The store as a fresh copy of the one-night store, under the name the faults watch.
  std::string freshStore() {
    const std::string store = conference_.directory() / "history.db";
    for (const std::string end : {"", "-wal", "-shm"}) {
      std::filesystem::remove(store + end);
    }
    std::filesystem::copy_file(base_, store);
    return store;
  }

  /// How many calls the faultless night makes on the file whose path ends so.
  std::size_t writesOfTheNight(const std::string& end) {
    const std::string store = freshStore();
    const std::string log = conference_.directory() / "writes.log";
    std::filesystem::remove(log);
    RunOptions options;
    testing_support::logWrites(end, log, options);
    EXPECT_EQ(recordNight(store, "2027-05-02", options).exitCode, 0);
    return testing_support::fileExists(log) ? testing_support::loggedLines(log) : 0;
  }

  /// Runs the night with the fault, then checks the store: whole, and
  /// either as before the night or with the whole night. A run that
  /// succeeds has the whole night; one that fails may have it too, where
  /// the flush of the log's last frame failed after they were written.
  void expectNothingHalfWritten(const InjectedFault& fault) {
    SCOPED_TRACE(fault.call + " " + fault.path + " #" + std::to_string(fault.nth) + " " + fault.effect);
    const std::string store = freshStore();
    RunOptions options;
    testing_support::inject(fault, options);
    const RunResult result = recordNight(store, "2027-05-02", options);
    const std::string content = contentOfStore(store);
    if (result.exitCode == 0) {
      EXPECT_EQ(content, after_) << result.standardError;
    } else if (content != after_) {
      EXPECT_EQ(content, before_) << "exit " << result.exitCode << "\n" << result.standardOutput << result.standardError;
    }
  }

  Conference conference_;
  std::string base_;
  std::string before_;
  std::string after_;
};

TEST_F(StoreFaults, EachWriteOfTheNightFailingLeavesTheStoreAsItWas) {
  for (const std::string end : {"/history.db-wal", "/history.db"}) {
    const std::size_t writes = writesOfTheNight(end);
    if (end.ends_with("-wal")) {
      ASSERT_GT(writes, 0u) << "the night writes nothing to the log";
    }
    for (std::size_t nth = 1; nth <= writes; ++nth) {
      for (const std::string effect : {"errno=28", "errno=5"}) {
        expectNothingHalfWritten({"pwrite", end, static_cast<int>(nth), effect});
      }
    }
  }
}

TEST_F(StoreFaults, AFlushThatFailsLeavesTheStoreAsItWas) {
  for (const std::string end : {"/history.db-wal", "/history.db"}) {
    for (int nth = 1; nth <= 4; ++nth) {
      expectNothingHalfWritten({"fsync", end, nth, "errno=5"});
    }
  }
}

// kill -9 at each write: what the store holds afterwards is the night before, or the whole night.
TEST_F(StoreFaults, AKillAtAnyWriteLeavesTheNightBeforeOrTheWholeNight) {
  for (const std::string end : {"/history.db-wal", "/history.db"}) {
    const std::size_t writes = writesOfTheNight(end);
    for (std::size_t nth = 1; nth <= writes; ++nth) {
      expectNothingHalfWritten({"pwrite", end, static_cast<int>(nth), "signal=" + std::to_string(SIGKILL)});
    }
    for (int nth = 1; nth <= 4; ++nth) {
      expectNothingHalfWritten({"fsync", end, nth, "signal=" + std::to_string(SIGKILL)});
    }
  }
}

// WAL needs memory shared between the runs' processes, which a network
// file system does not give: the store is refused, the file system named.
TEST_F(StoreFaults, AStoreOnANetworkFileSystemIsRefusedNamingIt) {
  QUELLOX_NEEDS_MAN();
  const std::string manual = testing_support::renderedManual(QUELLOX_TOP_MANUAL);
  for (const auto& [type, name] : std::vector<std::pair<std::string, std::string>>{
           {"0x6969", "nfs"}, {"0xFF534D42", "cifs"}, {"0xFE534D42", "smb2"}}) {
    SCOPED_TRACE(name);
    const std::string store = freshStore();
    const std::string bytes = readFile(store);
    RunOptions options;
    testing_support::inject({"statfs", "/history.db", 1, "fstype=" + type}, options);
    const RunResult result = recordNight(store, "2027-05-02", options);
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(result.standardOutput, testing_support::reportInText(manual, 5, CheckPlace::storeOnNetwork));
    EXPECT_NE(result.standardError.find("on a network file system (" + name + ")"), std::string::npos)
        << result.standardError;
    EXPECT_EQ(readFile(store), bytes);
    EXPECT_FALSE(testing_support::fileExists(store + "-wal"));
  }
}

}  // namespace
