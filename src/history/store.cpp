#include "history/store.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "history/database.h"
#include "history/packed_night.h"
#include "history/schema.h"
#include "platform/store_files.h"

namespace history {

namespace {

using database::Connection;
using database::Statement;

// The records of the night that go through the statements: in a night
// compared with the one before, those that changed, with the user each was
// found to be; otherwise all of them.
constexpr std::string_view kTakeRecord =
    "INSERT INTO temp.tonight (position, name, location, posted, files, upk, user, changed) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

// Records of one name are told apart by their order in the file.
constexpr const char* kNumberTonight = R"(
CREATE TEMP TABLE numbered AS
SELECT position, name, row_number() OVER (PARTITION BY name ORDER BY position) - 1 AS ordinal,
       location, posted, files, upk
FROM temp.tonight;
)";

constexpr std::string_view kAddUsers = R"(
INSERT INTO user (conference, name, ordinal, location)
SELECT ?1, name, ordinal, location FROM temp.numbered WHERE true ORDER BY position
ON CONFLICT (conference, name, ordinal) DO UPDATE SET location = excluded.location
WHERE ?2 AND location IS NOT excluded.location
)";

// No row is kept for a user whose numbers are those of their last reading;
// a user who first appears after the conference's first night reads as 0
// before it.
constexpr std::string_view kAddReadings = R"(
INSERT INTO reading (user, night, posted, files, upk)
SELECT u.id, ?2, t.posted, t.files, t.upk
FROM temp.numbered t
JOIN user u ON u.conference = ?1 AND u.name = t.name AND u.ordinal = t.ordinal
LEFT JOIN reading p ON p.user = u.id
  AND p.night = (SELECT max(night) FROM reading WHERE user = u.id AND night < ?2)
WHERE p.user IS NULL OR p.posted IS NOT t.posted OR p.files IS NOT t.files OR p.upk IS NOT t.upk
)";

constexpr std::string_view kNightAfter = "SELECT min(night) FROM night WHERE conference = ?1 AND night > ?2";
constexpr std::string_view kNightKept = "SELECT count(*) FROM night WHERE conference = ?1 AND night = ?2";

// Before a night is written between two recorded ones, the next night's
// numbers are made explicit for each user, so that it reads the same
// afterwards; readings that then repeat the one before go again.
constexpr std::string_view kPinNightAfter = R"(
INSERT INTO reading (user, night, posted, files, upk)
SELECT u.id, ?2, p.posted, p.files, p.upk
FROM user u
JOIN reading p ON p.user = u.id AND p.night = (SELECT max(night) FROM reading WHERE user = u.id AND night < ?2)
WHERE u.conference = ?1 AND NOT EXISTS (SELECT 1 FROM reading WHERE user = u.id AND night = ?2)
)";
constexpr std::string_view kUnpinNightAfter = R"(
DELETE FROM reading
WHERE night = ?2 AND user IN (SELECT id FROM user WHERE conference = ?1)
  AND EXISTS (SELECT 1 FROM reading p
              WHERE p.user = reading.user
                AND p.night = (SELECT max(night) FROM reading WHERE user = reading.user AND night < ?2)
                AND p.posted = reading.posted AND p.files = reading.files AND p.upk = reading.upk)
)";

constexpr std::string_view kForgetNight =
    "DELETE FROM reading WHERE night = ?2 AND user IN (SELECT id FROM user WHERE conference = ?1)";
constexpr std::string_view kForgetUnreadUsers =
    "DELETE FROM user WHERE conference = ?1 AND NOT EXISTS (SELECT 1 FROM reading WHERE reading.user = user.id)";
constexpr std::string_view kKeepNight =
    "INSERT INTO night (conference, night, users) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (conference, night) DO UPDATE SET users = excluded.users";

constexpr std::string_view kAddConference =
    "INSERT INTO conference (name) VALUES (?1) ON CONFLICT (name) DO NOTHING";
constexpr std::string_view kConferenceId = "SELECT id FROM conference WHERE name = ?1";

constexpr const char* kTonight =
    "CREATE TEMP TABLE IF NOT EXISTS tonight (position INTEGER PRIMARY KEY, name BLOB NOT NULL, "
    "location BLOB NOT NULL, posted INTEGER NOT NULL, files INTEGER NOT NULL, upk INTEGER NOT NULL, "
    "user INTEGER, changed INTEGER NOT NULL, new_ordinal INTEGER);"
    "DELETE FROM temp.tonight;";

// A night compared with the packed one before it: no user is new, and each
// changed record knows its user. No row is kept for a user whose numbers
// are those of their last reading, which is the packed night's.
constexpr const char* kNewLocations =
    "UPDATE user SET location = t.location FROM temp.tonight t WHERE user.id = t.user AND user.location IS NOT t.location";
// FAIL rather than the default ABORT: a failure rolls the whole night back
// anyway, and SQLite then keeps no journal of the statement's own.
constexpr std::string_view kAddChangedReadings =
    "INSERT OR FAIL INTO reading (user, night, posted, files, upk) SELECT user, ?2, posted, files, upk FROM temp.tonight "
    "WHERE changed";

// Records added at the end of a file otherwise the same: each numbered
// among the records of its name (new_ordinal, counted in the program),
// known or made a user, and its numbers kept where they are not those of
// the user's last reading.
constexpr std::string_view kAddedNames = "SELECT DISTINCT name FROM temp.tonight WHERE position >= ?2";
constexpr std::string_view kAddedInOrder = "SELECT position, name FROM temp.tonight WHERE position >= ?2 ORDER BY position";
constexpr std::string_view kNumberAdded = "UPDATE temp.tonight SET new_ordinal = ?3 WHERE position = ?2";
constexpr std::string_view kAddAddedUsers = R"(
INSERT INTO user (conference, name, ordinal, location)
SELECT ?1, name, new_ordinal, location FROM temp.tonight WHERE new_ordinal IS NOT NULL ORDER BY position
ON CONFLICT (conference, name, ordinal) DO UPDATE SET location = excluded.location
WHERE location IS NOT excluded.location
)";
constexpr std::string_view kKnowAddedUsers = R"(
UPDATE temp.tonight SET user = (SELECT id FROM user u WHERE u.conference = ?1 AND u.name = tonight.name
                                AND u.ordinal = tonight.new_ordinal)
WHERE new_ordinal IS NOT NULL
)";
constexpr std::string_view kChangedAddedUsers = R"(
UPDATE temp.tonight SET changed = NOT EXISTS (
  SELECT 1 FROM reading p
  WHERE p.user = tonight.user AND p.night = (SELECT max(night) FROM reading WHERE user = tonight.user AND night < ?2)
    AND p.posted = tonight.posted AND p.files = tonight.files AND p.upk = tonight.upk)
WHERE new_ordinal IS NOT NULL
)";
constexpr std::string_view kAddedWithUsers = R"(
SELECT name, location, posted, files, upk, user FROM temp.tonight WHERE new_ordinal IS NOT NULL ORDER BY position
)";
constexpr std::string_view kForgetTonightBefore = "DELETE FROM temp.tonight WHERE position < ?2";

constexpr std::string_view kReadPart = "SELECT records FROM latest WHERE conference = ?1 AND part = ?2";
constexpr std::string_view kWritePart =
    "INSERT INTO latest (conference, part, records) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (conference, part) DO UPDATE SET records = excluded.records";
constexpr std::string_view kForgetPartsFrom = "DELETE FROM latest WHERE conference = ?1 AND part >= ?2";
// A night that went the whole way, packed for the next in users.cnf's order.
constexpr std::string_view kNightInOrder = R"(
SELECT t.name, t.location, t.posted, t.files, t.upk, u.id
FROM temp.numbered t JOIN user u ON u.conference = ?1 AND u.name = t.name AND u.ordinal = t.ordinal
ORDER BY t.position
)";

// A window's changes: every reading after the window's baseline night ?2
// up to its last ?3, against the user's reading before it. Between two
// recorded nights a monthly counter (files, upk) that went down was reset
// at the month's start, so its new value is the change; messages posted
// that went down count as 0, and say so. The readings of a window of a
// month or less are found from its nights (by the index on them), so that
// it costs what changed in it, whatever the number of users; those of a
// longer window, which holds most of a user's readings, and one user's,
// from the users.
constexpr std::string_view kChanges = R"(
WITH steps AS (
  SELECT r.user AS user, r.night AS night, r.posted AS posted, r.files AS files, r.upk AS upk,
         coalesce(p.posted, 0) AS was_posted, coalesce(p.files, 0) AS was_files, coalesce(p.upk, 0) AS was_upk
  $readings
  LEFT JOIN reading p ON p.user = r.user
    AND p.night = (SELECT max(night) FROM reading WHERE user = r.user AND night < r.night)
  WHERE r.night > ?2 AND r.night <= ?3 AND u.conference = ?1 AND (?4 IS NULL OR u.id = ?4)
), changes AS (
  SELECT user, night,
         CASE WHEN posted < was_posted THEN 0 ELSE posted - was_posted END AS posted,
         posted < was_posted AS fell,
         CASE WHEN files < was_files THEN files ELSE files - was_files END AS files,
         CASE WHEN upk < was_upk THEN upk ELSE upk - was_upk END AS upk
  FROM steps
)
)";

// A raw string, as bench/run takes the week's query from here.
constexpr std::string_view kReadingsOfTheNights = R"(FROM reading r CROSS JOIN user u ON u.id = r.user)";
constexpr std::string_view kReadingsOfTheUsers = "FROM user u JOIN reading r ON r.user = u.id";
constexpr int kLongestWindowByNights = 31;

constexpr std::string_view kRankingEnd = R"(
SELECT u.name, u.location, sum(c.posted), sum(c.files), sum(c.upk), max(c.fell), u.id
FROM changes c JOIN user u ON u.id = c.user
GROUP BY c.user HAVING sum(c.@) > 0
ORDER BY sum(c.@) DESC, u.id
LIMIT ?5
)";

constexpr std::string_view kSeriesEnd = "SELECT night, sum(@) FROM changes GROUP BY night ORDER BY night";

constexpr std::string_view kBaselineNight =
    "SELECT min(night) FROM night WHERE conference = ?1 AND night >= ?2 AND night <= ?3";
constexpr std::string_view kRecordedNights =
    "SELECT night FROM night WHERE conference = ?1 AND night > ?2 AND night <= ?3 ORDER BY night";
constexpr std::string_view kUserCount =
    "SELECT users FROM night WHERE conference = ?1 AND night <= ?2 ORDER BY night DESC LIMIT 1";

std::string_view columnOf(Figure figure) {
  switch (figure) {
    case Figure::posted:
      return "posted";
    case Figure::files:
      return "files";
    case Figure::uploadK:
      return "upk";
  }
  return "posted";
}

// The window's changes, their readings found as `readings` says.
std::string changesOf(std::string_view readings) {
  constexpr std::string_view kReadings = "$readings";
  std::string sql(kChanges);
  return sql.replace(sql.find(kReadings), kReadings.size(), readings);
}

// The statement's text with each @ as the ranked figure's column.
std::string withFigure(std::string_view text, Figure figure) {
  std::string sql;
  for (const char character : text) {
    if (character == '@') {
      sql += columnOf(figure);
    } else {
      sql += character;
    }
  }
  return sql;
}

StoreResult<std::int64_t> singleInteger(Statement& statement, std::int64_t otherwise) {
  StoreResult<bool> row = statement.step();
  if (!row) {
    return row.failure();
  }
  const std::int64_t value = *row && !statement.isNullAt(0) ? statement.integerAt(0) : otherwise;
  statement.reset();
  return value;
}

constexpr std::int64_t kNoNight = -1;
constexpr auto kPartSize = static_cast<std::int64_t>(kRecordsPerPart);

// Runs a statement of the conference ?1 and up to two more values to its end.
StoreResult<void> runFor(Connection& connection, std::string_view sql, std::int64_t conference, std::int64_t second,
                         std::int64_t third = 0) {
  StoreResult<Statement> statement = connection.prepare(sql);
  if (!statement) {
    return statement.failure();
  }
  return statement->bind(1, conference).bind(2, second).bind(3, third).run();
}

StoreResult<std::int64_t> integerFor(Connection& connection, std::string_view sql, std::int64_t conference,
                                     std::int64_t second) {
  StoreResult<Statement> statement = connection.prepare(sql);
  if (!statement) {
    return statement.failure();
  }
  statement->bind(1, conference).bind(2, second);
  return singleInteger(*statement, kNoNight);
}

}  // namespace

// One night's pass over users.cnf. As long as each record is the packed
// night's user at its place (the file not packed), only the records that
// changed go to the database, and the packed night is rewritten a part at
// a time, where a part changed; records added at its end (up to a part's
// worth) are numbered and packed after it at the commit. From the first
// record that is neither, the night goes the whole way: every record
// through the statements, those before it taken again from the parts
// already packed.
class NightRecording::Pass {
 public:
  Pass(Connection& connection, std::int64_t conference, Night night, bool isNewest, bool replaces,
       std::int64_t packedRecords, Statement takeRecord, Statement readPart, Statement writePart)
      : connection_(connection),
        conference_(conference),
        night_(night),
        isNewest_(isNewest),
        replaces_(replaces),
        comparing_(isNewest && !replaces),
        packedRecords_(packedRecords),
        takeRecord_(std::move(takeRecord)),
        readPart_(std::move(readPart)),
        writePart_(std::move(writePart)) {}

  std::int64_t conference() const { return conference_; }
  Night night() const { return night_; }
  bool isNewest() const { return isNewest_; }
  bool replaces() const { return replaces_; }
  bool comparing() const { return comparing_; }

  StoreResult<void> take(std::int64_t position, const UserNumbers& user) {
    if (comparing_ && addedFrom_) {
      // So many added records go the whole way: the names counted stay few.
      if (position - *addedFrom_ >= kPartSize) {
        if (StoreResult<void> stopped = stopComparing(*addedFrom_); !stopped) {
          return stopped;
        }
      }
    } else if (comparing_) {
      if (position % kPartSize == 0) {
        if (StoreResult<void> turned = turnToPart(position / kPartSize); !turned) {
          return turned;
        }
      }
      const std::optional<PackedRecord> was = oldReader_.next();
      if (was && was->numbers.name == user.name) {
        return takeCompared(position, user, *was);
      }
      if (!was && position == packedRecords_) {
        addedFrom_ = position;
      } else if (StoreResult<void> stopped = stopComparing(position); !stopped) {
        return stopped;
      }
    }
    return takeRecord(position, user, std::nullopt, true);
  }

  /// The records added, then the last part written, and those beyond the
  /// night's records forgotten.
  StoreResult<void> finishComparing(std::int64_t records) {
    if (addedFrom_) {
      if (StoreResult<void> packed = packAdded(); !packed) {
        return packed;
      }
    }
    if (records > 0) {
      const std::int64_t last = (records - 1) / kPartSize;
      if (StoreResult<void> written = addedFrom_ ? writePart(last) : writeIfChanged(last); !written) {
        return written;
      }
    }
    return runFor(connection_, kForgetPartsFrom, conference_, partsOf(records));
  }

  /// The night that went the whole way, packed anew from its numbering.
  StoreResult<void> packWholeNight() {
    if (StoreResult<void> forgotten = runFor(connection_, kForgetPartsFrom, conference_, 0); !forgotten) {
      return forgotten;
    }
    newPart_.clear();
    std::int64_t position = 0;
    StoreResult<void> done = eachRow(kNightInOrder, 0, [&](Statement& row) { return packRowAt(position++, row); });
    if (done && !newPart_.empty()) {
      done = writePart(partsOf(position) - 1);
    }
    return done;
  }

 private:
  static std::int64_t partsOf(std::int64_t records) { return (records + kPartSize - 1) / kPartSize; }

  StoreResult<void> takeCompared(std::int64_t position, const UserNumbers& user, const PackedRecord& was) {
    const bool changed = !user.sameFigures(was.numbers);
    if (changed || user.location != was.numbers.location) {
      if (StoreResult<void> taken = takeRecord(position, user, was.user, changed); !taken) {
        return taken;
      }
    }
    newPart_.add({user, was.user});
    return {};
  }

  StoreResult<void> takeRecord(std::int64_t position, const UserNumbers& user, std::optional<std::int64_t> knownUser,
                               bool changed) {
    takeRecord_.bind(1, position)
        .bindBlob(2, user.name)
        .bindBlob(3, user.location)
        .bind(4, user.posted)
        .bind(5, user.files)
        .bind(6, user.uploadK)
        .bind(8, changed ? 1 : 0);
    if (knownUser) {
      takeRecord_.bind(7, *knownUser);
    }
    return takeRecord_.run();
  }

  StoreResult<void> readPart(std::int64_t part) {
    readPart_.bind(1, conference_).bind(2, part);
    StoreResult<bool> row = readPart_.step();
    if (!row) {
      return row.failure();
    }
    oldPart_ = *row ? readPart_.blobAt(0) : std::string();
    oldReader_ = PackedPartReader(oldPart_);
    readPart_.reset();
    return {};
  }

  StoreResult<void> writePart(std::int64_t part) {
    StoreResult<void> written = writePart_.bind(1, conference_).bind(2, part).bindBlob(3, newPart_.bytes()).run();
    newPart_.clear();
    return written;
  }

  // A part whose records are those it held, figures and all, stays as it was.
  StoreResult<void> writeIfChanged(std::int64_t part) {
    if (newPart_.bytes() == oldPart_) {
      newPart_.clear();
      return {};
    }
    return writePart(part);
  }

  StoreResult<void> turnToPart(std::int64_t part) {
    if (part > 0) {
      if (StoreResult<void> written = writeIfChanged(part - 1); !written) {
        return written;
      }
    }
    return readPart(part);
  }

  // Tonight's records before `position` are those of the parts packed so
  // far, and of the part being packed; those after it, added, are taken.
  StoreResult<void> stopComparing(std::int64_t position) {
    comparing_ = false;
    if (StoreResult<void> emptied = runFor(connection_, kForgetTonightBefore, conference_, position); !emptied) {
      return emptied;
    }
    const std::int64_t current = position / kPartSize;
    for (std::int64_t part = 0; part < current; ++part) {
      if (StoreResult<void> read = readPart(part); !read) {
        return read;
      }
      if (StoreResult<void> taken = takeAgain(oldPart_, part * kPartSize); !taken) {
        return taken;
      }
    }
    const std::string packed(newPart_.bytes());
    newPart_.clear();
    return takeAgain(packed, current * kPartSize);
  }

  // Runs `sql` with the conference and `value`, handing `each` every row.
  template <class Each>
  StoreResult<void> eachRow(std::string_view sql, std::int64_t value, Each each) {
    StoreResult<Statement> statement = connection_.prepare(sql);
    if (!statement) {
      return statement.failure();
    }
    statement->bind(1, conference_).bind(2, value);
    for (;;) {
      StoreResult<bool> row = statement->step();
      if (!row) {
        return row.failure();
      }
      if (!*row) {
        return {};
      }
      if (StoreResult<void> done = each(*statement); !done) {
        return done;
      }
    }
  }

  // How many of the packed night's records bear each name of `counts`.
  StoreResult<void> countPackedNames(std::map<std::string, std::int64_t, std::less<>>& counts) {
    const auto count = [&](std::string_view part) {
      PackedPartReader reader(part);
      while (const std::optional<PackedRecord> record = reader.next()) {
        if (const auto found = counts.find(record->numbers.name); found != counts.end()) {
          ++found->second;
        }
      }
    };
    for (std::int64_t part = 0; part < *addedFrom_ / kPartSize; ++part) {
      if (StoreResult<void> read = readPart(part); !read) {
        return read;
      }
      count(oldPart_);
    }
    count(newPart_.bytes());
    return {};
  }

  // Each added record is numbered after the records of its name before it,
  // made a user or known as one, and packed after the others.
  StoreResult<void> packAdded() {
    const std::int64_t from = *addedFrom_;
    std::map<std::string, std::int64_t, std::less<>> before;
    StoreResult<void> done = eachRow(kAddedNames, from, [&](Statement& row) -> StoreResult<void> {
      before.emplace(row.blobAt(0), 0);
      return {};
    });
    if (done) {
      done = countPackedNames(before);
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> ordinals;  // position, ordinal
    if (done) {
      done = eachRow(kAddedInOrder, from, [&](Statement& row) -> StoreResult<void> {
        ordinals.emplace_back(row.integerAt(0), before.find(row.blobAt(1))->second++);
        return {};
      });
    }
    for (const auto& [position, ordinal] : ordinals) {
      if (done) {
        done = runFor(connection_, kNumberAdded, conference_, position, ordinal);
      }
    }
    for (const std::string_view sql : {kAddAddedUsers, kKnowAddedUsers, kChangedAddedUsers}) {
      if (done) {
        done = runFor(connection_, sql, conference_, night_);
      }
    }
    std::int64_t position = from;
    if (done) {
      done = eachRow(kAddedWithUsers, 0, [&](Statement& row) { return packRowAt(position++, row); });
    }
    return done;
  }

  // A row of name, location, the three figures and the user, packed as the
  // record at `position`, the part before it written when it starts one.
  StoreResult<void> packRowAt(std::int64_t position, const Statement& row) {
    if (position % kPartSize == 0 && !newPart_.empty()) {
      if (StoreResult<void> written = writePart(position / kPartSize - 1); !written) {
        return written;
      }
    }
    const std::string name = row.blobAt(0);
    const std::string location = row.blobAt(1);
    newPart_.add({{name, location, static_cast<std::int32_t>(row.integerAt(2)),
                   static_cast<std::int32_t>(row.integerAt(3)), static_cast<std::int32_t>(row.integerAt(4))},
                  row.integerAt(5)});
    return {};
  }

  StoreResult<void> takeAgain(std::string_view part, std::int64_t firstPosition) {
    PackedPartReader reader(part);
    for (std::int64_t position = firstPosition;; ++position) {
      const std::optional<PackedRecord> record = reader.next();
      if (!record) {
        return {};
      }
      if (StoreResult<void> taken = takeRecord(position, record->numbers, std::nullopt, true); !taken) {
        return taken;
      }
    }
  }

  Connection& connection_;
  std::int64_t conference_;
  Night night_;
  bool isNewest_;
  bool replaces_;
  bool comparing_;
  std::int64_t packedRecords_;              // the packed night's records
  std::optional<std::int64_t> addedFrom_;  // where records added after them start
  Statement takeRecord_;
  Statement readPart_;
  Statement writePart_;
  std::string oldPart_;  // the packed night's part of the records being taken
  PackedPartReader oldReader_{oldPart_};
  PackedPartWriter newPart_;  // tonight's, as it is packed
};

NightRecording::NightRecording(Connection& connection) : connection_(&connection) {}

NightRecording::NightRecording(NightRecording&& other) noexcept
    : connection_(other.connection_),
      users_(other.users_),
      pass_(std::move(other.pass_)),
      open_(std::exchange(other.open_, false)) {}

NightRecording::~NightRecording() {
  if (open_) {
    (void)connection_->execute("ROLLBACK");
  }
}

StoreResult<void> NightRecording::take(const UserNumbers& user) { return pass_->take(users_++, user); }

StoreResult<void> NightRecording::commitComparedNight() {
  Connection& connection = *connection_;
  const Pass& pass = *pass_;
  StoreResult<void> done = pass_->finishComparing(users_);
  if (done) {
    done = runFor(connection, kKeepNight, pass.conference(), pass.night(), users_);
  }
  if (done) {
    done = connection.execute(kNewLocations);
  }
  if (done) {
    done = runFor(connection, kAddChangedReadings, pass.conference(), pass.night());
  }
  return done;
}

StoreResult<void> NightRecording::commitWholeNight() {
  Connection& connection = *connection_;
  Pass& pass = *pass_;
  const std::int64_t conference = pass.conference();
  const Night night = pass.night();
  StoreResult<std::int64_t> after = integerFor(connection, kNightAfter, conference, night);
  if (!after) {
    return after.failure();
  }
  StoreResult<void> done;
  if (!pass.isNewest()) {
    done = runFor(connection, kPinNightAfter, conference, *after);
  }
  if (done && pass.replaces()) {
    done = runFor(connection, kForgetNight, conference, night);
  }
  if (done) {
    done = runFor(connection, kKeepNight, conference, night, users_);
  }
  if (done) {
    done = connection.execute(kNumberTonight);
  }
  if (done) {
    done = runFor(connection, kAddUsers, conference, pass.isNewest() ? 1 : 0);
  }
  if (done) {
    done = runFor(connection, kAddReadings, conference, night);
  }
  if (done && !pass.isNewest()) {
    done = runFor(connection, kUnpinNightAfter, conference, *after);
  }
  if (done && pass.replaces()) {
    done = runFor(connection, kForgetUnreadUsers, conference, 0);
  }
  // The packed night is the newest one's.
  if (done && pass.isNewest()) {
    done = pass.packWholeNight();
  }
  if (done) {
    done = connection.execute("DROP TABLE temp.numbered");
  }
  return done;
}

StoreResult<void> NightRecording::commit() {
  StoreResult<void> done = pass_->comparing() ? commitComparedNight() : commitWholeNight();
  if (done) {
    done = connection_->execute("DELETE FROM temp.tonight; COMMIT");
  }
  if (!done) {
    return done;
  }
  open_ = false;
  return {};
}

Store::Store(std::unique_ptr<database::Connection> connection, const platform::FileIdentity& identity)
    : connection_(std::move(connection)), identity_(identity) {}

Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

StoreResult<Store> Store::open(const std::string& path, std::span<const platform::FileIdentity> inputs) {
  if (const std::optional<std::string> network = platform::networkFileSystemAt(path)) {
    return StoreFailure{StoreProblem::networkFileSystem, platform::kAccessDenied,
                        "on a network file system (" + *network +
                            "), where SQLite's write-ahead log does not work: keep it on a local disk"};
  }
  platform::Result<platform::FileIdentity> file = platform::openOrCreateStoreFile(path);
  if (!file) {
    return StoreFailure{StoreProblem::open, file.failure().errorNumber(), file.failure().words()};
  }
  for (const platform::FileIdentity& input : inputs) {
    if (input == *file) {
      return StoreFailure{StoreProblem::inputOrOutput, platform::kAccessDenied, "it is a file that the run reads (by another name or link)"};
    }
  }
  StoreResult<Connection> connection = Connection::open(path, kBusyWaitMilliseconds);
  if (!connection) {
    return connection.failure();
  }
  auto kept = std::make_unique<Connection>(std::move(*connection));
  if (StoreResult<void> schema = prepareSchema(*kept); !schema) {
    return schema.failure();
  }
  return Store(std::move(kept), *file);
}

StoreResult<NightRecording> Store::beginNight(std::string_view conference, Night night) {
  Connection& connection = *connection_;
  connection.setActivity(StoreProblem::recordNight);
  if (StoreResult<void> begun = connection.execute("BEGIN IMMEDIATE"); !begun) {
    return begun.failure();
  }
  // From here a failure rolls back as the recording goes.
  NightRecording recording(connection);
  StoreResult<Statement> add = connection.prepare(kAddConference);
  if (!add) {
    return add.failure();
  }
  if (StoreResult<void> added = add->bindBlob(1, conference).run(); !added) {
    return added.failure();
  }
  StoreResult<Statement> id = connection.prepare(kConferenceId);
  if (!id) {
    return id.failure();
  }
  id->bindBlob(1, conference);
  StoreResult<std::int64_t> conferenceId = singleInteger(*id, 0);
  if (!conferenceId) {
    return conferenceId.failure();
  }
  StoreResult<std::int64_t> after = integerFor(connection, kNightAfter, *conferenceId, night);
  StoreResult<std::int64_t> kept =
      after ? integerFor(connection, kNightKept, *conferenceId, night) : StoreResult<std::int64_t>(after.failure());
  StoreResult<std::int64_t> packed =
      kept ? integerFor(connection, kUserCount, *conferenceId, night) : StoreResult<std::int64_t>(kept.failure());
  if (!packed) {
    return packed.failure();
  }
  if (StoreResult<void> tonight = connection.execute(kTonight); !tonight) {
    return tonight.failure();
  }
  StoreResult<Statement> take = connection.prepare(kTakeRecord);
  StoreResult<Statement> readPart = take ? connection.prepare(kReadPart) : StoreResult<Statement>(take.failure());
  StoreResult<Statement> writePart = readPart ? connection.prepare(kWritePart) : StoreResult<Statement>(readPart.failure());
  if (!writePart) {
    return writePart.failure();
  }
  recording.pass_ = std::make_unique<NightRecording::Pass>(connection, *conferenceId, night, *after == kNoNight,
                                                           *kept > 0, *packed, std::move(*take), std::move(*readPart),
                                                           std::move(*writePart));
  return recording;
}

StoreResult<WindowRanking> Store::rank(const WindowQuery& query) {
  Connection& connection = *connection_;
  connection.setActivity(StoreProblem::readWindow);
  WindowRanking ranking;
  ranking.window = windowNights(query.span, query.last);
  const WindowNights& window = ranking.window;

  StoreResult<Statement> id = connection.prepare(kConferenceId);
  if (!id) {
    return id.failure();
  }
  id->bindBlob(1, query.conference);
  StoreResult<std::int64_t> conference = singleInteger(*id, kNoNight);
  if (!conference) {
    return conference.failure();
  }
  if (*conference == kNoNight) {
    return ranking;
  }
  const auto integerOf = [&](std::string_view sql, std::int64_t second, std::int64_t third) -> StoreResult<std::int64_t> {
    StoreResult<Statement> statement = connection.prepare(sql);
    if (!statement) {
      return statement.failure();
    }
    statement->bind(1, *conference).bind(2, second).bind(3, third);
    return singleInteger(*statement, kNoNight);
  };
  StoreResult<std::int64_t> baseline = integerOf(kBaselineNight, window.before, window.last);
  StoreResult<std::int64_t> users = baseline ? integerOf(kUserCount, window.last, 0) : baseline;
  if (!users) {
    return users.failure();
  }
  ranking.userCount = *users == kNoNight ? 0 : *users;
  if (*baseline == kNoNight) {
    return ranking;
  }

  StoreResult<Statement> nights = connection.prepare(kRecordedNights);
  if (!nights) {
    return nights.failure();
  }
  nights->bind(1, *conference).bind(2, window.before).bind(3, window.last);
  for (;;) {
    StoreResult<bool> row = nights->step();
    if (!row) {
      return row.failure();
    }
    if (!*row) {
      break;
    }
    ranking.recordedNights.push_back(static_cast<Night>(nights->integerAt(0)));
  }

  const std::string changes =
      changesOf(window.length > kLongestWindowByNights ? kReadingsOfTheUsers : kReadingsOfTheNights);
  StoreResult<Statement> ranked = connection.prepare(changes + withFigure(kRankingEnd, query.by));
  if (!ranked) {
    return ranked.failure();
  }
  const bool limited = query.count != 0 && !query.isSkipped;
  ranked->bind(1, *conference).bind(2, *baseline).bind(3, window.last).bind(5, limited ? static_cast<std::int64_t>(query.count) : -1);
  std::vector<std::int64_t> userIds;
  while (query.count == 0 || ranking.users.size() < query.count) {
    StoreResult<bool> row = ranked->step();
    if (!row) {
      return row.failure();
    }
    if (!*row) {
      break;
    }
    UserChange user{ranked->blobAt(0), ranked->blobAt(1), ranked->integerAt(2), ranked->integerAt(3),
                    ranked->integerAt(4), ranked->integerAt(5) != 0, {}};
    if (query.isSkipped && query.isSkipped(user.name)) {
      continue;
    }
    ranking.users.push_back(std::move(user));
    userIds.push_back(ranked->integerAt(6));
  }
  ranked->reset();
  if (!query.withSeries) {
    return ranking;
  }

  const std::string seriesEnd = withFigure(kSeriesEnd, query.by);
  StoreResult<Statement> userSeries = connection.prepare(changesOf(kReadingsOfTheUsers) + seriesEnd);
  StoreResult<Statement> totalSeries =
      userSeries ? connection.prepare(changes + seriesEnd) : StoreResult<Statement>(userSeries.failure());
  if (!totalSeries) {
    return totalSeries.failure();
  }
  // Each night's figure in the order of the recorded nights; a night
  // without a change is 0.
  const auto seriesOf = [&](std::optional<std::int64_t> user, std::vector<std::int64_t>& into) -> StoreResult<void> {
    Statement& series = user ? *userSeries : *totalSeries;
    into.assign(ranking.recordedNights.size(), 0);
    series.bind(1, *conference).bind(2, *baseline).bind(3, window.last);
    if (user) {
      series.bind(4, *user);
    }
    std::size_t at = 0;
    for (;;) {
      StoreResult<bool> row = series.step();
      if (!row) {
        return row.failure();
      }
      if (!*row) {
        break;
      }
      const auto night = static_cast<Night>(series.integerAt(0));
      while (at < ranking.recordedNights.size() && ranking.recordedNights[at] < night) {
        ++at;
      }
      if (at < ranking.recordedNights.size()) {
        into[at] = series.integerAt(1);
      }
    }
    series.reset();
    return {};
  };
  for (std::size_t at = 0; at < ranking.users.size(); ++at) {
    if (StoreResult<void> done = seriesOf(userIds[at], ranking.users[at].series); !done) {
      return done.failure();
    }
  }
  if (StoreResult<void> done = seriesOf(std::nullopt, ranking.totals); !done) {
    return done.failure();
  }
  return ranking;
}

}  // namespace history
