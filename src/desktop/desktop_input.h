#pragma once
// The window's SDL events onto the player's input (front/player_input.h says what each key,
// button and finger means to the game): keys by their physical place, as the browser's
// KeyboardEvent.code names them, mouse and fingers in window coordinates.

#include <string_view>

#include "front/player_input.h"

union SDL_Event;

namespace desktop {

class DesktopInput : public front::PlayerInput {
 public:
  using front::PlayerInput::PlayerInput;

  void handle(const SDL_Event& event, const front::WindowView& view);
};

// The web's KeyboardEvent.code for an SDL scancode ("KeyW", "Space", "F4"), or "" for a key
// the game does not read.
std::string_view keyCode(int scancode);

}  // namespace desktop
