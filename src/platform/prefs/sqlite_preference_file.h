#pragma once
// Platform-internal: the preference file itself. Opening checks everything that could make the
// file unusable and loads every row; after that the file is only ever written.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/pending_frame.h"
#include "platform/prefs/sqlite_handles.h"
#include "platform/prefs/stored_value.h"

namespace platform::prefs_detail {

class SqlitePreferenceFile;

struct PreferenceFileOpening {
  enum class Failure {
    None,
    // The file is damaged or not ours: moving it aside and starting fresh is the cure.
    BadFile,
    // The file may be fine but cannot be written now (another process holds it, read-only):
    // leave it alone.
    Unavailable,
  };

  std::unique_ptr<SqlitePreferenceFile> file;  // null unless failure is None
  ValueMap values;
  Failure failure = Failure::None;
  std::string reason;
  // Set when the file opened but could not be put in WAL mode; it still works, less quickly.
  std::string warning;
};

class SqlitePreferenceFile {
 public:
  static PreferenceFileOpening open(const std::filesystem::path& path);

  // One transaction; on failure it is rolled back and the error text is returned.
  std::optional<std::string> write(const PendingFrame& frame);
  // The file was removed or replaced under the open connection: SQLite would go on writing
  // to the unlinked file and every later frame would be lost.
  bool hasMoved();

 private:
  SqlitePreferenceFile() = default;

  // Declared first so the statements are finalized before the connection closes.
  DatabaseHandle db_;
  StatementHandle begin_;
  StatementHandle commit_;
  StatementHandle rollback_;
  StatementHandle deleteAll_;
  StatementHandle upsert_;
};

}  // namespace platform::prefs_detail
