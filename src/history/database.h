#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "history/store_result.h"

struct sqlite3;
struct sqlite3_stmt;

/// The store's only contact with the database engine (SQLite): one
/// connection, its statements, and the engine's errors as the store's
/// failures. Private to the history room.
namespace history::database {

class Connection;

/// A prepared statement, reset for the next use after each run.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement();

  Statement& bind(int index, std::int64_t value);
  Statement& bindBlob(int index, std::string_view bytes);
  /// The next row: true with a row, false at the end.
  StoreResult<bool> step();
  /// Runs it to its end.
  StoreResult<void> run();
  void reset();

  std::int64_t integerAt(int column) const;
  std::string blobAt(int column) const;
  bool isNullAt(int column) const;

 private:
  friend class Connection;
  Statement(Connection& connection, sqlite3_stmt* statement) : connection_(connection), statement_(statement) {}

  Connection& connection_;
  sqlite3_stmt* statement_;
};

class Connection {
 public:
  /// Opens an existing file for reading and writing, waiting up to
  /// `busyMilliseconds` for another writer's lock before a statement fails.
  static StoreResult<Connection> open(const std::string& path, int busyMilliseconds);

  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&&) = delete;
  Connection(const Connection&) = delete;
  ~Connection();

  StoreResult<Statement> prepare(std::string_view sql);
  /// Runs statements that take no values and give no rows.
  StoreResult<void> execute(const char* sql);
  /// The first column of the first row of a statement without values.
  StoreResult<std::int64_t> integer(const char* sql);

  /// The engine's code as the store's failure, found in the act `during`.
  StoreFailure failureOf(int code, StoreProblem during) const;

  /// What a statement's failure is reported as when no problem of the
  /// store's own explains it.
  void setActivity(StoreProblem activity) { activity_ = activity; }
  StoreProblem activity() const { return activity_; }

 private:
  Connection(sqlite3* handle, int busyMilliseconds) : handle_(handle), busyMilliseconds_(busyMilliseconds) {}

  sqlite3* handle_;
  int busyMilliseconds_;
  StoreProblem activity_ = StoreProblem::open;
};

}  // namespace history::database
