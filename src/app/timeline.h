#pragma once
// The timeline of a headless run: every line stamped with frame number and game time.
// Log lines, scene loads, time-scale changes, objects switched by game code, preference
// writes, animation parameters, shots and hits, sounds and quitting all appear in the order
// they happened. `missions run` prints them; the window's play mode shows them live.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace platform {
class Engine;
}

namespace app {

class Timeline {
 public:
  // One line: the frame and game time it is stamped with, and what happened.
  struct Line {
    std::uint64_t frame = 0;
    double time = 0;
    std::string text;
  };
  using Sink = std::function<void(const Line&)>;

  // Writes to `out` until destroyed; the engine may outlive it.
  Timeline(platform::Engine& engine, std::ostream& out);
  // Hands every line to `sink` until destroyed.
  Timeline(platform::Engine& engine, Sink sink);
  ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  void line(const std::string& text);

  // "[   120     2.000] text", as `missions run` prints a line.
  static std::string format(const Line& line);

 private:
  platform::Engine& engine_;
  Sink sink_;
};

}  // namespace app
