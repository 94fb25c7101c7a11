#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/nights.h"
#include "history/store_result.h"
#include "history/time_windows.h"
#include "history/user_numbers.h"
#include "platform/files.h"

/// The board's memory: each night's numbers of every user of each
/// conference, kept in one SQLite database for years, and what changed in
/// a window of time. Everything that reads the history reads it here.
namespace history {

namespace database {
class Connection;
}

/// The figure that a window's ranking is ordered by.
enum class Figure { posted, files, uploadK };

/// A user's change within a window.
struct UserChange {
  std::string name;      // as stored
  std::string location;  // as last recorded
  std::int64_t posted = 0;
  std::int64_t files = 0;
  std::int64_t uploadK = 0;
  bool postedFell = false;  // the messages posted went down on some night, counted as 0
  /// The ranked figure's change on each of the window's recorded nights.
  std::vector<std::int64_t> series;
};

/// A window's ranking, and what it was made from.
struct WindowRanking {
  WindowNights window;
  std::vector<Night> recordedNights;  // those of the window that the store holds, in order
  std::int64_t userCount = 0;         // users.cnf's records on the window's last recorded night
  std::vector<UserChange> users;      // best first
  /// The conference's total change of the ranked figure on each recorded night.
  std::vector<std::int64_t> totals;
  bool isPartial() const { return static_cast<int>(recordedNights.size()) < window.length; }
};

/// One night's numbers of one conference, written as one transaction:
/// nothing of it is in the store until commit() is done, and a run that
/// ends before leaves the store as it was.
class NightRecording {
 public:
  NightRecording(NightRecording&&) noexcept;
  NightRecording& operator=(NightRecording&&) = delete;
  ~NightRecording();

  /// The next record of users.cnf, in file order.
  StoreResult<void> take(const UserNumbers& user);
  /// Replaces the night's numbers with those taken, if the store had the
  /// night already, and keeps a user's numbers only where they changed.
  StoreResult<void> commit();

 private:
  friend class Store;
  class Pass;
  explicit NightRecording(database::Connection& connection);

  StoreResult<void> commitComparedNight();
  StoreResult<void> commitWholeNight();

  database::Connection* connection_;
  std::int64_t users_ = 0;
  std::unique_ptr<Pass> pass_;
  bool open_ = true;
};

/// What a window's ranking asks.
struct WindowQuery {
  std::string_view conference;  // as given on the command line
  Span span = Span::week;
  Night last = 0;
  Figure by = Figure::posted;
  std::size_t count = 0;  // 0: every user
  /// A user left out by name (as stored); none: nobody is.
  std::function<bool(std::string_view name)> isSkipped;
  /// Whether the nights' series and totals are wanted (charts, data).
  bool withSeries = false;
};

class Store {
 public:
  /// How long a run waits for another run that is writing the store.
  static constexpr int kBusyWaitMilliseconds = 10'000;

  /// Opens the store, making it when missing. Refused before anything is
  /// written: a store that is one of `inputs` (by identity), that lies on a
  /// network file system, that is not a quellox store or is of a newer
  /// layout. An older layout is upgraded in one transaction.
  static StoreResult<Store> open(const std::string& path, std::span<const platform::FileIdentity> inputs);

  Store(Store&&) noexcept;
  Store& operator=(Store&&) noexcept;
  ~Store();

  /// Which file the store is, so that no output of the run can be it.
  const platform::FileIdentity& identity() const { return identity_; }

  /// Starts the night's transaction for the conference, waiting for a
  /// writer that holds the store.
  StoreResult<NightRecording> beginNight(std::string_view conference, Night night);

  /// What changed in the window, ranked.
  StoreResult<WindowRanking> rank(const WindowQuery& query);

 private:
  Store(std::unique_ptr<database::Connection> connection, const platform::FileIdentity& identity);

  std::unique_ptr<database::Connection> connection_;
  platform::FileIdentity identity_;
};

}  // namespace history
