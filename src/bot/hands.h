#pragma once
// The bot's hands: the only way it acts on the game. It is the engine's input source, as a
// touch screen is, and offers what a player's fingers do: hold or let go of a named button,
// tap a key, push the move stick, swipe the view, click a point of the screen. What the
// bot asks for before a frame is what that frame reads; buttons stay down until let go, and
// the look swipe lasts one frame.
//
// Every press of a button, tap of a key and click is counted: the inputs a level took.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace bot {

class Hands final : public platform::InputSource {
 public:
  // Down (pressed now if it was up) or up (released now if it was down).
  void hold(const std::string& button, bool down);
  bool holding(const std::string& button) const { return held_.count(button) > 0; }
  // Lets go of every button and centres the stick.
  void letGoOfEverything();
  void tap(const std::string& key);
  // A press and a release at one pixel, both in the next frame.
  void click(float x, float y);
  // Move stick, each -1..1 (x right, y forward); held until changed.
  void move(float x, float y);
  // View turn for the next frame only, degrees (x right, y up).
  void look(float x, float y);

  std::uint64_t inputsUsed() const { return inputs_; }

  void poll(std::uint64_t frame, double time, platform::InputChanges& out) override;

 private:
  std::set<std::string> held_;
  platform::InputChanges next_;
  float moveX_ = 0, moveY_ = 0;
  float sentMoveX_ = 0, sentMoveY_ = 0;
  float lookX_ = 0, lookY_ = 0;
  bool lookSent_ = false;  // the last frame had a turn that must be set back to 0
  std::uint64_t inputs_ = 0;
};

}  // namespace bot
