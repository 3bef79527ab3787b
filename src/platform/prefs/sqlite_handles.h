#pragma once
// Platform-internal: owning handles for SQLite objects and the few calls every user repeats.

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>

namespace platform::prefs_detail {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// sqlite3_errmsg() alone can be stale or generic; the code's name makes log lines searchable.
inline std::string describeError(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db != nullptr && sqlite3_extended_errcode(db) == code) {
    const std::string detail = sqlite3_errmsg(db);
    if (detail != text) text += ": " + detail;
    // "disk I/O error" alone does not tell a full disk from a vanished one.
    if (const int error = sqlite3_system_errno(db); error != 0) {
      text += " (" + std::string(std::strerror(error)) + ")";
    }
  }
  return text;
}

}  // namespace platform::prefs_detail
