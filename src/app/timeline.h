#pragma once
// The timeline of a headless run: every line stamped with frame number and game time.
// Log lines, scene loads, time-scale changes, objects switched by game code, preference
// writes, animation parameters, shots and hits, sounds and quitting all appear in the order
// they happened.

#include <ostream>
#include <string>

namespace platform {
class Engine;
}

namespace app {

class Timeline {
 public:
  // Writes to `out` until destroyed; the engine may outlive it.
  Timeline(platform::Engine& engine, std::ostream& out);
  ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  void line(const std::string& text);

 private:
  platform::Engine& engine_;
  std::ostream& out_;
};

}  // namespace app
