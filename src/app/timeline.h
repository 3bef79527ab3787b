#pragma once
// The timeline of a headless run: every line stamped with frame number and game time.
// Log lines, scene loads, time-scale changes, objects switched by game code, preference
// writes and quitting all appear in the order they happened.

#include <ostream>

namespace platform {
class Engine;
}

namespace app {

class Timeline {
 public:
  // Writes to `out` from now on, for as long as the engine lives.
  Timeline(platform::Engine& engine, std::ostream& out);

  void line(const std::string& text);

 private:
  platform::Engine& engine_;
  std::ostream& out_;
};

}  // namespace app
