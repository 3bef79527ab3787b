#pragma once
// Keyboard and mouse of the window onto the game's touch-input layer, through a
// ScriptedInput source: E or the right mouse button hold "Use", the left button fires
// ("Fire") unless it lands on a GUI control, every left click is also a pointer press and
// release at GUI pixels, P / Escape / Tab / Return / Space are key taps, the wheel is the
// "Mouse Scroll Wheel" axis. WASD, the arrow keys and dragging make the walker's intent.

#include <memory>

#include "desktop/gui_layout.h"
#include "desktop/walker.h"

union SDL_Event;

namespace platform {
class Engine;
class ScriptedInput;
}  // namespace platform

namespace desktop {

class DesktopInput {
 public:
  // Installs its source as the engine's input source.
  explicit DesktopInput(platform::Engine& engine);

  // One window event. `scale` maps window pixels to GUI pixels.
  void handle(const SDL_Event& event, const GuiScale& scale);
  // Once per frame before it runs: the wheel settles back to 0, and the held keys and the
  // drag since the last call become the walker's intent for `seconds`.
  WalkIntent beforeFrame(float seconds);

  bool quit() const { return quit_; }
  bool debugToggled() {
    const bool t = debugToggled_;
    debugToggled_ = false;
    return t;
  }
  float mouseX() const { return mouseX_; }
  float mouseY() const { return mouseY_; }
  bool leftHeld() const { return leftHeld_; }

 private:
  void setUse(bool key, bool mouse);

  platform::Engine& engine_;
  std::shared_ptr<platform::ScriptedInput> source_;
  bool useKey_ = false, useMouse_ = false;
  bool fireHeld_ = false;
  bool leftHeld_ = false, dragging_ = false;
  float mouseX_ = 0, mouseY_ = 0;
  float dragYaw_ = 0;
  float wheel_ = 0;
  bool wheelSet_ = false;
  bool quit_ = false;
  bool debugToggled_ = false;
};

}  // namespace desktop
