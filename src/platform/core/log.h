#pragma once
// The engine log: plain lines passed to listeners (the headless runner prints them on its
// timeline, the window prints them to stderr) and kept for tests, tools and the scripts'
// `expect log`. Only the last kKeptLines are kept, so a game of a hundred hours holds as
// much as one of ten minutes; listeners see every line.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct LogLine {
  std::uint64_t frame = 0;
  double time = 0;
  std::string text;
};

class Log {
 public:
  using Listener = std::function<void(const LogLine&)>;
  // About an hour of a chatty game at three lines a second.
  static constexpr std::size_t kKeptLines = 10000;

  void write(std::string text);
  // The kept lines, oldest first.
  const std::deque<LogLine>& lines() const { return lines_; }
  bool contains(const std::string& text) const;
  // Lines written so far, also those no longer kept.
  std::uint64_t written() const { return written_; }
  void clear() { lines_.clear(); }
  void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void clearListeners() { listeners_.clear(); }
  // The frame and game time stamped on the lines that follow.
  void setStamp(std::uint64_t frame, double time) {
    frame_ = frame;
    time_ = time;
  }

 private:
  std::deque<LogLine> lines_;
  std::vector<Listener> listeners_;
  std::uint64_t frame_ = 0;
  double time_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace platform
