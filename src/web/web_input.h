#pragma once
// The page's events onto the player's input (front/player_input.h says what each key, button
// and finger means to the game), through emscripten's HTML5 API: every finger of a touch by
// its identifier, the mouse (with the pointer locked while the game captures it), the wheel,
// keys by KeyboardEvent.code, and the page losing focus. Coordinates are the canvas's CSS
// pixels, the shell's window coordinates.

#include <functional>

#include "front/player_input.h"

namespace web {

class WebInput : public front::PlayerInput {
 public:
  // `view` gives the window as it is on screen when an event arrives. `followFocus`: the
  // page losing focus lets go of every key and finger (not while the browser test, whose
  // screenshots move the focus, drives the page).
  WebInput(platform::Engine& engine, std::function<front::WindowView()> view, bool followFocus);
  ~WebInput();

  // After each frame: locks or frees the pointer as the game's capture asks.
  void followCapture();
  front::WindowView currentView() const { return view_(); }
  void lockLost() { locked_ = false; }

 private:
  std::function<front::WindowView()> view_;
  bool locked_ = false;
};

}  // namespace web
