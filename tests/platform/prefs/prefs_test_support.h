#pragma once
// Helpers shared by the preference store tests: scratch directories, captured log lines, and
// direct SQLite access to build and inspect files behind the store's back.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace prefs_test {

// A fresh directory per test, removed afterwards; tests run in parallel processes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct LogCapture {
  std::vector<std::string> lines;
  platform::PreferenceStore::LogFn fn() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// Runs SQL on the file with SQLite directly; fails the test on error.
void runSql(const std::filesystem::path& file, const std::string& sql);
// The first column of the first row of `sql`, or SQLite's error message.
std::string queryText(const std::filesystem::path& file, const std::string& sql);
// "ok" for a sound file, otherwise SQLite's first complaint or error.
std::string integrityOf(const std::filesystem::path& file);

// A real preference file holding `count` int keys "key/<i>" = i, closed and checkpointed.
void writeRealStore(const std::filesystem::path& file, int count);

}  // namespace prefs_test
