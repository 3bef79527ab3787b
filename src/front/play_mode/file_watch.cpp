#include "front/play_mode/file_watch.h"

#include <sys/stat.h>

namespace front {

FileStamp stampOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return {true, static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<std::uint64_t>(st.st_ino)};
}

FileWatch::FileWatch(std::filesystem::path file, Read read, Stat stat)
    : file_(std::move(file)), read_(std::move(read)), stat_(std::move(stat)) {
  known_ = seen_ = stat_(file_);
}

void FileWatch::know(const std::string& text) {
  known_ = seen_ = stat_(file_);
  knownText_ = text;
}

std::optional<FileWatch::Change> FileWatch::poll(double seconds) {
  if (seconds - lastPoll_ < kPollSeconds) return std::nullopt;
  lastPoll_ = seconds;
  const FileStamp now = stat_(file_);
  if (now != seen_) {
    // Changed since the last look: wait for it to hold still.
    seen_ = now;
    seenSince_ = seconds;
    return std::nullopt;
  }
  // A file gone for now (an editor replacing it) is waited for.
  if (now == known_ || !now.exists || seconds - seenSince_ < kSettleSeconds) return std::nullopt;
  Change change;
  const bool read = read_(file_, change.text, &change.error);
  if (stat_(file_) != now) {
    // Written again while it was read: what was read may be half of it.
    seen_ = stat_(file_);
    seenSince_ = seconds;
    return std::nullopt;
  }
  known_ = now;
  if (read && change.text == knownText_) return std::nullopt;
  if (read) knownText_ = change.text;
  return change;
}

}  // namespace front
