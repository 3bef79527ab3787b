#pragma once
// Player preferences (volume, key bindings, last difficulty...): integers and floats by string
// key, persisted in one small SQLite file. Reads are served from memory; writes are collected
// during a frame and reach the disk in one transaction at commit(), so a crash loses at most the
// frame it interrupts. Not thread-safe: owned and driven by the main loop.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct PreferenceWrite {
  enum class Kind { Int, Float, DeleteAll };
  std::string key;  // empty for DeleteAll
  Kind kind = Kind::Int;
  int intValue = 0;
  float floatValue = 0.0f;
};

class PreferenceStore {
 public:
  using LogFn = std::function<void(const std::string&)>;
  using WriteObserver = std::function<void(const PreferenceWrite&)>;

  // Opens or creates the file (and its directory). Never throws: a file that cannot be used
  // (unreadable, not SQLite, corrupt, wrong table shape, a directory...) is moved aside as
  // "<file>.corrupt-N" with one log line, and the run starts empty. If no file can be used at
  // all, the store logs it and keeps this run's writes in memory (saveBeforeExit() tries the
  // path once more). `log` may be empty: lines then wait for setLog().
  static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& file, LogFn log);
  // No file at all; commit() still counts transactions so it stands in for a file-backed store.
  static std::unique_ptr<PreferenceStore> inMemory();

  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
  // Commits what the last frame collected, so a clean shutdown loses nothing.
  ~PreferenceStore();

  // A missing key, or a key holding the other type, gives the default.
  int getInt(const std::string& key, int defaultValue) const;
  float getFloat(const std::string& key, float defaultValue) const;
  bool hasKey(const std::string& key) const;
  // How many keys the store holds, as reads see it.
  std::size_t keyCount() const;

  // Visible to reads at once; reach the disk at commit(). Writing the exact value and type a key
  // already holds (floats compared bit for bit) is dropped: no disk work, no report.
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  // Removes every key, also those set earlier in this frame; writes after it in the frame stay.
  // On an empty store it does nothing.
  void deleteAll();

  // End of frame: writes everything collected since the last commit in one transaction; a frame
  // with nothing collected touches nothing. If the disk refuses (disk full), one line is logged,
  // the values stay in memory and the writes are retried at the next commit. If the file was
  // moved or deleted, the store opens the path again (after 1, 2, 4 ... up to 256 commits
  // while that keeps failing) and, once it can, writes every value of the run there, with one
  // line saying so.
  void commit();

  // For the end of a run: commits, trying the path again at once if it failed, and returns how
  // many values are still not on disk (0 for inMemory()). Those are lost; a line says so.
  std::size_t saveBeforeExit();
  // Values (and a pending deletion of every key) not on disk now; 0 for inMemory().
  std::size_t unsavedCount() const;

  // Where the store's lines go (the engine's log); lines logged before, while opening, go
  // there at once.
  void setLog(LogFn log);

  // Called once per effective write, in order, as the write is made (the store already shows it).
  void setWriteObserver(WriteObserver observer);

  std::uint64_t transactionsCommitted() const;
  // Empty for inMemory().
  const std::filesystem::path& file() const;

 private:
  struct Impl;
  explicit PreferenceStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// $MISSIONS_PREFS if set and non-empty; else $XDG_DATA_HOME/missions/prefs.sqlite (an absolute
// XDG_DATA_HOME only, as the XDG rules ask); else $HOME/.local/share/missions/prefs.sqlite; else
// "prefs.sqlite" in the working directory. Nothing is created here: open() makes the directory.
std::filesystem::path defaultPreferencePath(
    const std::function<const char*(const char*)>& getenv = std::getenv);

}  // namespace platform
