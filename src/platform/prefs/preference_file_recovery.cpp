/*
 * Opens the preference file and sorts a failure into three cases: an unavailable file stays where
 * it is, a missing one that could not be created has its real cause looked up, and an existing bad
 * one is renamed away before a second open. Each case that gives up returns a null file with no
 * values.
 */
#include "platform/prefs/preference_file_recovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/prefs/bad_file_quarantine.h"
#include "platform/prefs/single_line.h"

namespace platform::prefs_detail {
namespace {

namespace fs = std::filesystem;
using Failure = PreferenceFileOpening::Failure;

constexpr const char* kMemoryOnly = "; keeping preferences in memory for this run";

// Built by appending: `"\"" + path.string()` trips a false -Wrestrict in g++ 12.
std::string quoted(const fs::path& path) {
  std::string text = "\"";
  text += path.string();
  text += '"';
  return text;
}

// Why a file cannot be created where SQLite failed to: SQLite retries a failed create as a
// plain open and reports that attempt's "No such file or directory", whatever stopped the
// create (a read-only or unwritable directory).
std::string creationProblem(const fs::path& path, const std::string& sqliteReason) {
  // O_EXCL fails if anything is already at the path, so the unlink below can only remove the empty
  // file this probe made.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(path.c_str());
  return sqliteReason;
}

}  // namespace

RecoveredFile openOrRecover(const fs::path& path,
                            const std::function<void(const std::string&)>& log) {
  const auto say = [&](const std::string& line) {
    if (log) log(singleLine("preferences: " + line));
  };

  std::error_code directoryError;
  // A failure here does not stop the call; it is reported only if the open fails too and nothing
  // was at the path.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), directoryError);
  std::error_code ignored;
  // Taken before the open, which may itself create the file. The link is not followed, so a
  // dangling symlink counts as existing and is moved aside.
  const bool existed = fs::exists(fs::symlink_status(path, ignored));

  PreferenceFileOpening opening = SqlitePreferenceFile::open(path);
  if (opening.failure == Failure::None) {
    if (!opening.warning.empty()) say(quoted(path) + ": " + opening.warning);
    return {std::move(opening.file), std::move(opening.values)};
  }
  if (opening.failure == Failure::Unavailable) {
    say("cannot use " + quoted(path) + " (" + opening.reason + ")" + kMemoryOnly);
    return {};
  }
  if (!existed) {
    const std::string cause =
        directoryError ? directoryError.message() : creationProblem(path, opening.reason);
    say("cannot create " + quoted(path) + " (" + cause + ")" + kMemoryOnly);
    return {};
  }

  const std::string unusable = quoted(path) + " is unusable (" + opening.reason + ")";
  const Quarantine quarantine = moveAside(path);
  // The bad file still holds the path, so a second open is not tried.
  if (quarantine.movedTo.empty()) {
    say(unusable + "; could not move it aside (" + quarantine.error + ")" + kMemoryOnly);
    return {};
  }
  const std::string moved = unusable + "; moved it to " + quoted(quarantine.movedTo);
  PreferenceFileOpening fresh = SqlitePreferenceFile::open(path);
  if (fresh.failure != Failure::None) {
    say(moved + "; cannot create a fresh file (" + fresh.reason + ")" + kMemoryOnly);
    return {};
  }
  say(moved + "; starting with empty preferences" +
      (fresh.warning.empty() ? std::string() : "; " + fresh.warning));
  return {std::move(fresh.file), std::move(fresh.values)};
}

}  // namespace platform::prefs_detail
