#pragma once
// The engine log: plain lines, kept for tests and tools and passed to listeners (the
// headless runner prints them on its timeline, the window prints them to stderr).

#include <cstdint>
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

  void write(std::string text);
  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(const std::string& text) const;
  void clear() { lines_.clear(); }
  void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void clearListeners() { listeners_.clear(); }
  // The frame and game time stamped on the lines that follow.
  void setStamp(std::uint64_t frame, double time) {
    frame_ = frame;
    time_ = time;
  }

 private:
  std::vector<LogLine> lines_;
  std::vector<Listener> listeners_;
  std::uint64_t frame_ = 0;
  double time_ = 0;
};

}  // namespace platform
