#pragma once
// The finger gestures on the touch screen that give the game what an input source asks for,
// through the player's input (player_input.h) as a person's fingers would: the browser test
// plays a level by touch events alone from the bot's inputs (docs/web.md). Before each
// frame, from the changes the source's poll gave for it:
//   - the move axes hold a finger on the move stick at that deflection (down when the stick
//     leaves the centre, moved while it is held, up when it comes back);
//   - "Use" and "Fire" hold a finger on their on-screen buttons;
//   - a view turn is a drag over an open part of the view (none of the game's controls and
//     none of the touch controls under it), in several strokes when one would leave the
//     window;
//   - a press and release at GUI pixels is a tap at the matching window point.
// Keys and the other buttons have no touch control: they are named as left undone.

#include <set>
#include <string>
#include <vector>

#include "front/player_input.h"
#include "platform/input/input.h"

namespace platform {
class Engine;
}

namespace front {

struct FingerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  int finger = 0;
  float x = 0, y = 0;  // window coordinates
};

class TouchGestures {
 public:
  static constexpr int kStickFinger = 1, kLookFinger = 2, kTapFinger = 3;
  static constexpr int kButtonFinger = 4;  // + the button's place in the touch layout

  // The events for the next frame, in order. `undone` gets what no finger can give.
  std::vector<FingerEvent> plan(const platform::Engine& engine, const platform::InputChanges& want,
                                const WindowView& view, std::vector<std::string>* undone);

 private:
  Vec2 move_;
  bool stickDown_ = false;
  std::set<std::string> buttonsDown_;
};

}  // namespace front
