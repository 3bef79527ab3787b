#pragma once
// Platform-internal: what open() does about a preference file that cannot be used, so that a bad
// file never stops the game and never costs more than one log line.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/prefs/sqlite_preference_file.h"
#include "platform/prefs/stored_value.h"

namespace platform::prefs_detail {

struct RecoveredFile {
  std::unique_ptr<SqlitePreferenceFile> file;  // null: run in memory
  ValueMap values;
};

// Creates the directory, opens the file, and if it is bad moves it aside and starts a fresh one.
// Logs at most one line.
RecoveredFile openOrRecover(const std::filesystem::path& path,
                            const std::function<void(const std::string&)>& log);

}  // namespace platform::prefs_detail
