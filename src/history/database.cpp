#include "history/database.h"

#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <utility>

namespace history::database {

namespace {

// The engine's result codes as DOS numbers: what the sysop's scripts test.
platform::ErrorNumber errorNumberOf(int extendedCode) {
  switch (extendedCode & 0xFF) {
    case SQLITE_FULL:
      return platform::kDiskWriteError;
    case SQLITE_CORRUPT:
      return platform::kDataError;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return platform::kAccessDenied;
    case SQLITE_READONLY:
      return platform::kWriteProtected;
    case SQLITE_IOERR:
      switch (extendedCode) {
        case SQLITE_IOERR_SHORT_READ:
          return platform::kDiskReadError;
        case SQLITE_IOERR_READ:
          return platform::kDataError;
        default:
          return platform::kWriteFault;
      }
    default:
      return platform::kGeneralFailure;
  }
}

// The problem that the code itself names, whatever the store was doing.
StoreProblem problemOf(int extendedCode, StoreProblem during) {
  switch (extendedCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreProblem::busy;
    case SQLITE_CORRUPT:
      return StoreProblem::corrupt;
    case SQLITE_NOTADB:
      return StoreProblem::notAStore;
    default:
      return during;
  }
}

}  // namespace

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), statement_(std::exchange(other.statement_, nullptr)) {}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
  // A name of no characters is an empty text, not NULL.
  static constexpr char kNothing = 0;
  sqlite3_bind_blob(statement_, index, bytes.empty() ? &kNothing : bytes.data(), static_cast<int>(bytes.size()),
                    SQLITE_TRANSIENT);
  return *this;
}

StoreResult<bool> Statement::step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) {
    return true;
  }
  if (code == SQLITE_DONE) {
    return false;
  }
  const StoreFailure failure = connection_.failureOf(sqlite3_extended_errcode(sqlite3_db_handle(statement_)),
                                                     connection_.activity());
  sqlite3_reset(statement_);
  return failure;
}

StoreResult<void> Statement::run() {
  for (;;) {
    StoreResult<bool> row = step();
    if (!row) {
      return row.failure();
    }
    if (!*row) {
      reset();
      return {};
    }
  }
}

void Statement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::integerAt(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::blobAt(int column) const {
  const void* bytes = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
}

bool Statement::isNullAt(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

StoreResult<Connection> Connection::open(const std::string& path, int busyMilliseconds) {
  sqlite3* handle = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection connection(handle, busyMilliseconds);
  if (code != SQLITE_OK) {
    return connection.failureOf(handle ? sqlite3_extended_errcode(handle) : code, StoreProblem::open);
  }
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, busyMilliseconds);
  return connection;
}

Connection::Connection(Connection&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      busyMilliseconds_(other.busyMilliseconds_),
      activity_(other.activity_) {}

// An open transaction is rolled back here: a night that did not commit
// leaves nothing.
Connection::~Connection() { sqlite3_close_v2(handle_); }

StoreResult<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  const int code = sqlite3_prepare_v3(handle_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
  if (code != SQLITE_OK) {
    return failureOf(sqlite3_extended_errcode(handle_), activity_);
  }
  return Statement(*this, statement);
}

StoreResult<void> Connection::execute(const char* sql) {
  if (sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return failureOf(sqlite3_extended_errcode(handle_), activity_);
  }
  return {};
}

StoreResult<std::int64_t> Connection::integer(const char* sql) {
  StoreResult<Statement> statement = prepare(sql);
  if (!statement) {
    return statement.failure();
  }
  StoreResult<bool> row = statement->step();
  if (!row) {
    return row.failure();
  }
  return *row ? statement->integerAt(0) : 0;
}

StoreFailure Connection::failureOf(int code, StoreProblem during) const {
  const std::string words = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(code);
  const StoreProblem problem = problemOf(code, during);
  if (problem == StoreProblem::busy) {
    return {problem, errorNumberOf(code),
            "another run kept it locked for the whole wait of " + std::to_string(busyMilliseconds_ / 1000) +
                " seconds (" + words + ")"};
  }
  return {problem, errorNumberOf(code), words};
}

}  // namespace history::database
