#pragma once
// Watches a level file for changes another program makes (a text editor, a tool), and hands
// its text over only once the file holds still: a change is taken when the file's size and
// modification time have stayed the same for kSettleSeconds and again after it was read, so
// that a file still being written, or written again while it was read, is not taken half
// done. A text equal to the one last known (the play mode's own save, a file only touched)
// is no change.
//
// The clock is the caller's (the window's real time); nothing here reads one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace front {

// What stat() tells of a file: enough to see that it changed.
struct FileStamp {
  bool exists = false;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const std::filesystem::path& file);

class FileWatch {
 public:
  // How often the file is looked at, and how long a change must hold still.
  static constexpr double kPollSeconds = 0.1;
  static constexpr double kSettleSeconds = 0.15;

  using Stat = std::function<FileStamp(const std::filesystem::path&)>;
  using Read =
      std::function<bool(const std::filesystem::path&, std::string& text, std::string* error)>;

  FileWatch(std::filesystem::path file, Read read, Stat stat = stampOf);

  // The file as it is now holds `text` (it was just loaded or saved).
  void know(const std::string& text);

  struct Change {
    std::string text;   // the new text, when it could be read
    std::string error;  // else why not
  };
  // Called every frame with the caller's clock; a change once the file has settled.
  std::optional<Change> poll(double seconds);

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  Read read_;
  Stat stat_;
  FileStamp known_;
  std::string knownText_;
  FileStamp seen_;          // the stamp last looked at
  double seenSince_ = 0;    // when it was first seen
  double lastPoll_ = -1e9;  // when the file was last looked at
};

}  // namespace front
