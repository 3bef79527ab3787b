/*
 * Opens an SQLite preference file, checks it, loads its rows into memory, and later writes folded
 * frames of changes back to it. Opening runs as a chain of steps that stops at the first Problem,
 * which is turned into a failure kind and a reason for the caller. Only a file that passes them
 * all is handed out, with its connection and prepared statements kept for the run. Each write then
 * reuses those statements inside one transaction, so a frame lands whole or not at all.
 */
#include "platform/prefs/sqlite_preference_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

namespace platform::prefs_detail {
namespace {

#ifdef __EMSCRIPTEN__
// The browser keeps the file in memory and copies it whole into IndexedDB after each commit
// (src/web/web_storage.cpp): a rollback journal leaves just the one small file between
// commits, where WAL would hand over a growing log and has no shared memory to work with.
constexpr const char* kJournalMode = "PRAGMA journal_mode=DELETE";
constexpr const char* kJournalModeName = "delete";
#else
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
constexpr const char* kJournalModeName = "wal";
#endif

using Failure = PreferenceFileOpening::Failure;

// What the helpers below return on failure; an empty optional means success.
struct Problem {
  Failure failure;
  std::string reason;
};

// Long enough to ride out another instance's commit or checkpoint, short enough not to hang the
// start of the game when that instance holds the file for good.
constexpr int kBusyTimeoutMs = 2000;

// ivalue holds the int, or the float's bit pattern (REAL would lose NaN payloads: SQLite stores a
// NaN as NULL). fvalue repeats the float as a number for people reading the file; it is never
// read back.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " ivalue INTEGER NOT NULL, fvalue REAL)";

struct ExpectedColumn {
  const char* name;
  const char* type;
  bool primaryKey;
};
// Compared by position, so the order counts. Keep it in step with kCreateTable, or a file created
// here is rejected as BadFile at the next open.
constexpr ExpectedColumn kExpectedColumns[] = {
    {"key", "TEXT", true},
    {"kind", "INTEGER", false},
    {"ivalue", "INTEGER", false},
    {"fvalue", "REAL", false},
};

// The mask strips the extended part of a result code, which open() switches on.
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY, so it still counts as
// Unavailable.
Failure failureFor(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
      return Failure::Unavailable;
    default:
      return Failure::BadFile;
  }
}

Problem sqliteProblem(sqlite3* db, int code) { return {failureFor(code), describeError(db, code)}; }

// On failure SQLite leaves `raw` null, so the handle ends up empty. The persistent flag tells
// SQLite that the statement will be kept and reused.
int prepare(sqlite3* db, const char* sql, StatementHandle& statement) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  statement.reset(raw);
  return rc;
}

// Copies the text, because SQLite's pointer lasts only until the next step or reset. The length is
// asked for after the text, so it counts the bytes of the UTF-8 form; a NULL column gives an empty
// string.
std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text == nullptr ? std::string()
                         : std::string(text, sqlite3_column_bytes(statement, column));
}

// For statements that answer with one text row (pragmas).
std::optional<Problem> queryText(sqlite3* db, const char* sql, std::string& answer) {
  StatementHandle statement;
  if (const int rc = prepare(db, sql, statement); rc != SQLITE_OK) return sqliteProblem(db, rc);
  const int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW) {
    answer = columnText(statement.get(), 0);
    return std::nullopt;
  }
  if (rc == SQLITE_DONE) {
    answer.clear();
    return std::nullopt;
  }
  return sqliteProblem(db, rc);
}

std::optional<Problem> execute(sqlite3* db, const char* sql) {
  if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    return sqliteProblem(db, rc);
  }
  return std::nullopt;
}

std::optional<Problem> checkIntegrity(sqlite3* db) {
  std::string verdict;
  if (auto problem = queryText(db, "PRAGMA integrity_check(1)", verdict)) return problem;
  if (verdict != "ok") {
    // Drop SQLite's "*** in database main ***" banner, which says nothing here.
    constexpr std::string_view kBanner = "*** in database main ***";
    // The extra character is the line break that follows the banner.
    if (verdict.starts_with(kBanner)) verdict.erase(0, kBanner.size() + 1);
    return Problem{Failure::BadFile, "integrity check failed: " + verdict};
  }
  return std::nullopt;
}

// Sets `isBlank` for a database without any table yet (a new or zero-length file).
std::optional<Problem> checkShape(sqlite3* db, bool& isBlank) {
  std::string objectCount;
  if (auto problem = queryText(db, "SELECT count(*) FROM sqlite_schema", objectCount)) {
    return problem;
  }
  isBlank = objectCount == "0";
  if (isBlank) return std::nullopt;

  StatementHandle statement;
  if (const int rc = prepare(db, "PRAGMA table_info(prefs)", statement); rc != SQLITE_OK) {
    return sqliteProblem(db, rc);
  }
  std::string found;
  std::size_t columns = 0;
  bool matches = true;
  int rc;
  // A missing table gives no rows here rather than an error, which is why zero columns is tested
  // after the loop. Result columns 1, 2 and 5 are the name, the declared type and the primary key
  // position (0 for a column outside the key).
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const std::string name = columnText(statement.get(), 1);
    const std::string type = columnText(statement.get(), 2);
    const bool primaryKey = sqlite3_column_int(statement.get(), 5) != 0;
    found += (found.empty() ? "" : ", ") + name + (type.empty() ? "" : " " + type);
    // Guards the array index below when the table has more columns than expected; the loop still
    // goes on so that `found` lists them all.
    if (columns >= std::size(kExpectedColumns)) {
      matches = false;
    } else {
      const ExpectedColumn& expected = kExpectedColumns[columns];
      matches = matches && sqlite3_stricmp(name.c_str(), expected.name) == 0 &&
                sqlite3_stricmp(type.c_str(), expected.type) == 0 &&
                primaryKey == expected.primaryKey;
    }
    ++columns;
  }
  if (rc != SQLITE_DONE) return sqliteProblem(db, rc);
  if (columns == 0) return Problem{Failure::BadFile, "it has no prefs table"};
  // The count catches a table that is too short: with only key, kind and ivalue, `matches` stays
  // true but 3 differs from 4.
  if (!matches || columns != std::size(kExpectedColumns)) {
    return Problem{Failure::BadFile, "its prefs table has the wrong columns (" + found + ")"};
  }
  return std::nullopt;
}

// Checks storage types before reading, since SQLite would otherwise convert silently, for instance
// text to 0. Returns false for an unknown kind or a number outside the kind's range.
bool decodeRow(sqlite3_stmt* statement, StoredValue& value) {
  if (sqlite3_column_type(statement, 0) != SQLITE_TEXT ||
      sqlite3_column_type(statement, 1) != SQLITE_INTEGER ||
      sqlite3_column_type(statement, 2) != SQLITE_INTEGER) {
    return false;
  }
  const sqlite3_int64 kind = sqlite3_column_int64(statement, 1);
  const sqlite3_int64 raw = sqlite3_column_int64(statement, 2);
  if (kind == static_cast<int>(StoredValue::Kind::Int) && raw >= std::numeric_limits<int>::min() &&
      raw <= std::numeric_limits<int>::max()) {
    value = StoredValue::ofInt(static_cast<int>(raw));
    return true;
  }
  // Float bits are unsigned, so they may exceed the int range: -2.0f is stored as 3221225472,
  // valid here but refused for an Int.
  if (kind == static_cast<int>(StoredValue::Kind::Float) && raw >= 0 &&
      raw <= std::numeric_limits<std::uint32_t>::max()) {
    value = {StoredValue::Kind::Float, static_cast<std::uint32_t>(raw)};
    return true;
  }
  return false;
}

std::optional<Problem> loadRows(sqlite3* db, ValueMap& values) {
  StatementHandle statement;
  if (const int rc = prepare(db, "SELECT key, kind, ivalue FROM prefs", statement);
      rc != SQLITE_OK) {
    return sqliteProblem(db, rc);
  }
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    StoredValue value;
    // One undecodable row rejects the whole file; nothing is skipped or replaced by a default.
    if (!decodeRow(statement.get(), value)) {
      return Problem{Failure::BadFile, "a row of its prefs table holds an invalid value"};
    }
    values.insert_or_assign(columnText(statement.get(), 0), value);
  }
  if (rc != SQLITE_DONE) return sqliteProblem(db, rc);
  return std::nullopt;
}

// Starts from a new opening, so rows loaded before a later step failed do not reach the caller.
PreferenceFileOpening failed(const Problem& problem) {
  PreferenceFileOpening opening;
  opening.failure = problem.failure;
  opening.reason = problem.reason;
  return opening;
}

// Sets all four parameters on each call, because resetting a statement keeps its old bindings. The
// key is bound without a copy, so it must outlive the step; write() passes keys that live in the
// frame. For 0.5f, ivalue gets 1056964608 and fvalue gets 0.5.
void bindValue(sqlite3_stmt* upsert, const std::string& key, StoredValue value) {
  sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(upsert, 2, static_cast<int>(value.kind));
  if (value.kind == StoredValue::Kind::Int) {
    sqlite3_bind_int64(upsert, 3, value.asInt());
    sqlite3_bind_null(upsert, 4);
    return;
  }
  sqlite3_bind_int64(upsert, 3, static_cast<sqlite3_int64>(value.bits));
  const float number = value.asFloat();
  if (!std::isnan(number)) {
    sqlite3_bind_double(upsert, 4, number);
  } else {
    sqlite3_bind_null(upsert, 4);
  }
}

}  // namespace

PreferenceFileOpening SqlitePreferenceFile::open(const std::filesystem::path& path) {
  std::error_code ignored;
  const auto status = std::filesystem::status(path, ignored);
  // A missing path passes this test and is created by SQLite below. A symbolic link is judged by
  // its target.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return failed({Failure::BadFile, std::filesystem::is_directory(status)
                                         ? "it is a directory, not a file"
                                         : "it is not a regular file"});
  }

  auto file = std::unique_ptr<SqlitePreferenceFile>(new SqlitePreferenceFile());
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite can return a handle even when opening fails, so it is owned before the result is
  // checked; the error text is also read from it.
  file->db_.reset(raw);
  sqlite3* db = raw;
  if (rc != SQLITE_OK) return failed(sqliteProblem(db, rc));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  PreferenceFileOpening opening;
  bool isBlank = false;
  if (auto problem = checkIntegrity(db)) return failed(*problem);
  if (auto problem = checkShape(db, isBlank)) return failed(*problem);
  if (!isBlank) {
    if (auto problem = loadRows(db, opening.values)) return failed(*problem);
  }
  // SQLite may fall back to read-only access although writing was asked for. This must be found
  // out before the journal mode and table creation below try to write.
  if (sqlite3_db_readonly(db, "main") == 1) {
    return failed({Failure::Unavailable, "it is read-only"});
  }

  std::string journalMode;
  if (auto problem = queryText(db, kJournalMode, journalMode)) {
    return failed(*problem);
  }
  if (sqlite3_stricmp(journalMode.c_str(), kJournalModeName) != 0) {
    opening.warning = std::string("it cannot use ") + kJournalModeName +
                      " mode here (journal mode stays " + journalMode + ")";
  }
  // With WAL, NORMAL still keeps every returned commit across a crash of the process; it only
  // gives up the last commits to a power cut, and saves an fsync per frame.
  if (auto problem = execute(db, "PRAGMA synchronous=NORMAL")) return failed(*problem);
  if (isBlank) {
    if (auto problem = execute(db, kCreateTable)) return failed(*problem);
  }

  // Prepared only now because the statements on prefs compile only once the table exists. BEGIN
  // IMMEDIATE takes the write lock up front, so a competing writer is met before any row is
  // touched.
  const std::pair<StatementHandle*, const char*> statements[] = {
      {&file->begin_, "BEGIN IMMEDIATE"},
      {&file->commit_, "COMMIT"},
      {&file->rollback_, "ROLLBACK"},
      {&file->deleteAll_, "DELETE FROM prefs"},
      {&file->upsert_,
       "INSERT INTO prefs(key, kind, ivalue, fvalue) VALUES(?1, ?2, ?3, ?4)"
       " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue,"
       " fvalue = excluded.fvalue"},
  };
  for (const auto& [statement, sql] : statements) {
    if (const int prepared = prepare(db, sql, *statement); prepared != SQLITE_OK) {
      return failed(sqliteProblem(db, prepared));
    }
  }
  opening.file = std::move(file);
  return opening;
}

std::optional<std::string> SqlitePreferenceFile::write(const PendingFrame& frame) {
  sqlite3* db = db_.get();
  std::string error;
  const auto run = [&](sqlite3_stmt* statement, const char* doing) {
    const int rc = sqlite3_step(statement);
    // Taken before the reset and before any rollback, so the message describes the step that
    // failed. The reset then readies the statement for the next row or frame, after a failure too.
    if (rc != SQLITE_DONE) error = std::string(doing) + ": " + describeError(db, rc);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
  };
  const auto rollBack = [&]() -> std::optional<std::string> {
    // Autocommit is off only while a transaction is open. A failed begin never opened one, and
    // SQLite ends some transactions itself, for example on a full disk, so a ROLLBACK would then
    // fail. A commit refused as busy leaves it open, and the next begin would fail without this.
    if (sqlite3_get_autocommit(db) == 0) {
      sqlite3_step(rollback_.get());
      sqlite3_reset(rollback_.get());
    }
    return error;
  };

  // Checking costs one stat and only on frames that have something to write.
  if (hasMoved()) return "the file was removed or replaced while the game was running";
  if (!run(begin_.get(), "begin")) return rollBack();
  // Must come before the upserts: after deleteAll() and then setting one key, the table has to end
  // up with just that key.
  if (frame.clearsFirst() && !run(deleteAll_.get(), "delete all")) return rollBack();
  for (const auto& [key, value] : frame.values()) {
    bindValue(upsert_.get(), key, value);
    if (!run(upsert_.get(), "write")) return rollBack();
  }
  if (!run(commit_.get(), "commit")) return rollBack();
  return std::nullopt;
}

// A VFS that does not support this query counts as not moved. PreferenceStore::commit() asks again
// after a failed write, to choose between retrying on this connection and giving it up.
bool SqlitePreferenceFile::hasMoved() {
  int moved = 0;
  return sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
         moved != 0;
}

}  // namespace platform::prefs_detail
