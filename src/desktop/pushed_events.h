#pragma once
// Clicks, keys and typed text given on the command line (`--click`, `--key`, `--text`),
// pushed through SDL's event queue before their frame like real ones, so that a check under
// a virtual display drives the window, its panels included, as a person would. The pointer
// is moved to a click first, as a person's hand would: Dear ImGui reads where it is from SDL.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace desktop {

class PushedEvents {
 public:
  // "FRAME:X,Y": a left click at window coordinates before that frame (1 is the first).
  bool addClick(const std::string& text);
  // "FRAME:KEY" or "FRAME:KEY:FRAMES": a key by its SDL name ("Return", "F2", "S", "Left
  // Ctrl") down before FRAME and up FRAMES frames later (1 unless given).
  bool addKey(const std::string& text);
  // "FRAME:TEXT": text typed before that frame.
  bool addText(const std::string& text);

  // Pushes what is due before `frame`.
  void push(SDL_Window* window, std::int64_t frame) const;

 private:
  struct Event {
    enum class Kind { Click, KeyDown, KeyUp, Text } kind = Kind::Click;
    std::int64_t frame = 0;
    int x = 0, y = 0;
    int scancode = 0;
    std::string text;
  };
  std::vector<Event> events_;
};

}  // namespace desktop
