#include "history/schema.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace history {

namespace {

// "QxHs": a quellox history store, as file(1) and the sqlite3 shell show.
constexpr std::int64_t kApplicationId = 0x51784873;

// The layout, made whole in an empty store with what version 3 added to
// it. Names are the users' bytes (code page 437, colour codes and all), so
// BLOBs; nights are days from 1970-01-01. A user is known by name and by
// the order of the records of that name; a reading is kept only on a night
// that changed a user's numbers.
constexpr const char* kLayout = R"(
CREATE TABLE conference (
  id INTEGER PRIMARY KEY,
  name BLOB NOT NULL UNIQUE
);
CREATE TABLE night (
  conference INTEGER NOT NULL REFERENCES conference (id),
  night INTEGER NOT NULL,
  users INTEGER NOT NULL,
  PRIMARY KEY (conference, night)
) WITHOUT ROWID;
CREATE TABLE user (
  id INTEGER PRIMARY KEY,
  conference INTEGER NOT NULL REFERENCES conference (id),
  name BLOB NOT NULL,
  ordinal INTEGER NOT NULL,
  location BLOB NOT NULL,
  UNIQUE (conference, name, ordinal)
);
CREATE TABLE reading (
  user INTEGER NOT NULL REFERENCES user (id),
  night INTEGER NOT NULL,
  posted INTEGER NOT NULL,
  files INTEGER NOT NULL,
  upk INTEGER NOT NULL,
  PRIMARY KEY (user, night)
) WITHOUT ROWID;
)";
// The readings of a window are found by their nights; `latest` holds each
// conference's newest night packed in users.cnf's order, in parts
// (history/packed_night.h).
constexpr const char* kAddedInVersion3 = R"(
CREATE INDEX reading_by_night ON reading (night);
CREATE TABLE latest (
  conference INTEGER NOT NULL REFERENCES conference (id),
  part INTEGER NOT NULL,
  records BLOB NOT NULL,
  PRIMARY KEY (conference, part)
);
)";

// Each step takes a store of one version to the next. Version 1 kept no
// count of users.cnf's records per night: a night of it counts the users
// seen up to then. Version 2 kept no packed night (the next night goes the
// whole way, and packs it) and no index of the readings by night.
constexpr std::array<const char*, 2> kUpgrades{
    R"(
ALTER TABLE night ADD COLUMN users INTEGER NOT NULL DEFAULT 0;
UPDATE night SET users = (
  SELECT count(DISTINCT reading.user) FROM reading JOIN user ON user.id = reading.user
  WHERE user.conference = night.conference AND reading.night <= night.night);
)",
    kAddedInVersion3,
};
static_assert(kUpgrades.size() + 1 == kSchemaVersion);

struct StoreFacts {
  std::int64_t applicationId = 0;
  std::int64_t version = 0;
  std::int64_t objects = 0;  // tables and indexes of any program
};

StoreResult<StoreFacts> factsOf(database::Connection& connection) {
  StoreResult<std::int64_t> applicationId = connection.integer("PRAGMA application_id");
  StoreResult<std::int64_t> version = applicationId ? connection.integer("PRAGMA user_version") : applicationId;
  if (!version) {
    return version.failure();
  }
  StoreFacts facts{*applicationId, *version, 0};
  // A store marked ours is not empty: its objects need no counting.
  if (facts.applicationId != kApplicationId) {
    StoreResult<std::int64_t> objects = connection.integer("SELECT count(*) FROM sqlite_schema");
    if (!objects) {
      return objects.failure();
    }
    facts.objects = *objects;
  }
  return facts;
}

StoreFailure refusal(StoreProblem problem, std::string words) {
  return {problem, platform::kAccessDenied, std::move(words)};
}

StoreResult<void> refuseWhatIsNotOurs(const StoreFacts& facts) {
  const bool empty = facts.applicationId == 0 && facts.version == 0 && facts.objects == 0;
  if (!empty && facts.applicationId != kApplicationId) {
    return refusal(StoreProblem::notAStore, "not a quellox history store (another program's database)");
  }
  if (facts.version > kSchemaVersion) {
    return refusal(StoreProblem::newerVersion, "made by a newer quellox: its layout is version " +
                                                   std::to_string(facts.version) + ", this program's " +
                                                   std::to_string(kSchemaVersion));
  }
  return {};
}

std::string versionSetting(int version) { return "PRAGMA user_version = " + std::to_string(version); }

// Inside the write transaction, so that two runs that both found an older
// store upgrade it once.
StoreResult<void> bringUpToDate(database::Connection& connection) {
  StoreResult<StoreFacts> facts = factsOf(connection);
  if (!facts) {
    return facts.failure();
  }
  if (StoreResult<void> ours = refuseWhatIsNotOurs(*facts); !ours) {
    return ours;
  }
  if (facts->version == kSchemaVersion) {
    return {};
  }
  if (facts->version == 0) {
    const std::string layout = std::string(kLayout) + kAddedInVersion3 + "PRAGMA application_id = " + std::to_string(kApplicationId) +
                               ";" + versionSetting(kSchemaVersion);
    return connection.execute(layout.c_str());
  }
  for (auto version = static_cast<std::size_t>(facts->version); version < kSchemaVersion; ++version) {
    if (StoreResult<void> step = connection.execute(kUpgrades[version - 1]); !step) {
      return step;
    }
  }
  return connection.execute(versionSetting(kSchemaVersion).c_str());
}

}  // namespace

StoreResult<void> prepareSchema(database::Connection& connection) {
  connection.setActivity(StoreProblem::open);
  StoreResult<StoreFacts> facts = factsOf(connection);
  if (!facts) {
    return facts.failure();
  }
  if (StoreResult<void> ours = refuseWhatIsNotOurs(*facts); !ours) {
    return ours;
  }
  if (facts->version != kSchemaVersion) {
    connection.setActivity(StoreProblem::upgrade);
    if (StoreResult<void> begun = connection.execute("BEGIN IMMEDIATE"); !begun) {
      return begun;
    }
    if (StoreResult<void> upgraded = bringUpToDate(connection); !upgraded) {
      (void)connection.execute("ROLLBACK");
      return upgraded;
    }
    if (StoreResult<void> committed = connection.execute("COMMIT"); !committed) {
      return committed;
    }
  }
  connection.setActivity(StoreProblem::open);
  StoreResult<database::Statement> mode = connection.prepare("PRAGMA journal_mode = WAL");
  if (!mode) {
    return mode.failure();
  }
  StoreResult<bool> row = mode->step();
  if (!row) {
    return row.failure();
  }
  if (!*row || mode->blobAt(0) != "wal") {
    return StoreFailure{StoreProblem::open, platform::kAccessDenied, "the store cannot keep a write-ahead log here"};
  }
  return {};
}

}  // namespace history
