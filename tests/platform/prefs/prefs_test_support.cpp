/*
 * Builds and inspects preference files on disk in three ways: as raw bytes, through SQLite
 * directly, and through the real store. Helpers that use SQLite open their own connection and
 * close it on return, so no handle outlives a call. The void helpers report trouble with gtest's
 * fatal assertions, which leave only the helper, so a calling test carries on unless it checks.
 * queryText returns SQLite's message as its result instead.
 */
#include "prefs_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace prefs_test {
namespace {

struct Connection {
  explicit Connection(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      // SQLite hands back a handle even for most failed opens, to carry the message; it is null
      // only when the handle itself could not be allocated.
      error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    }
  }
  ~Connection() { sqlite3_close_v2(db); }
  sqlite3* db = nullptr;
  std::string error;
};

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << file;
}

void runSql(const std::filesystem::path& file, const std::string& sql) {
  Connection connection(file);
  ASSERT_EQ(connection.error, "");
  char* message = nullptr;
  const int rc = sqlite3_exec(connection.db, sql.c_str(), nullptr, nullptr, &message);
  const std::string text = message != nullptr ? message : "";
  sqlite3_free(message);
  ASSERT_EQ(rc, SQLITE_OK) << text << " in: " << sql;
}

std::string queryText(const std::filesystem::path& file, const std::string& sql) {
  Connection connection(file);
  if (!connection.error.empty()) return connection.error;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection.db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(connection.db);
  }
  // Declared after the connection, so the statement is finalized before the connection closes; the
  // returned string is copied before either goes.
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
  if (sqlite3_step(raw) != SQLITE_ROW) return sqlite3_errmsg(connection.db);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  return text == nullptr ? "" : text;
}

std::string integrityOf(const std::filesystem::path& file) {
  return queryText(file, "PRAGMA integrity_check");
}

void writeRealStore(const std::filesystem::path& file, int count) {
  // The log outlives the inner block because fn() captures its address; the store dies there, so
  // the checks below see a closed file.
  LogCapture log;
  {
    auto store = platform::PreferenceStore::open(file, log.fn());
    for (int i = 0; i < count; ++i) store->setInt("key/" + std::to_string(i), i);
    store->commit();
    ASSERT_EQ(store->transactionsCommitted(), 1u);
  }
  ASSERT_EQ(log.lines, std::vector<std::string>{});
  ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal")) << "not checkpointed at close";
}

}  // namespace prefs_test
