#pragma once
// What a player's keys, mouse and fingers mean to the game, whatever shell they come from:
// the shell turns its own events into the calls below (keys by their physical name as the
// web's KeyboardEvent.code gives it, pointers in window coordinates), and this class feeds the
// game's touch-input layer through a ScriptedInput source (docs/desktop.md lists every key):
//   - held keys and mouse buttons hold the named buttons the player reads ("Use", "Fire",
//     "Aim", "Jump", "Crouch", ...); several may hold one button, which stays held until the
//     last lets go;
//   - WASD and the on-screen stick make the "Horizontal" and "Vertical" axes; mouse motion
//     while the cursor is captured, a touch drag on the view and the Left / Right keys make
//     "Look X" and "Look Y" in degrees for the frame (0 in a frame without any); the wheel
//     makes "Mouse Scroll Wheel", 0.1 a notch for the frame of the turn;
//   - P, Escape, Tab, Return and Space are key taps (the GUI's key passes);
//   - a press on the consent dialog or the ad on screen is theirs alone; a press on one of
//     the game's GUI controls is a pointer press and release at GUI pixels; while a level is
//     played, presses on the on-screen stick and buttons are theirs, and a click on the view
//     captures the mouse (the game's cursor lock) where a touch looks round; anywhere else a
//     press goes to the GUI.
// The mouse is captured while the game's cursor is locked and a level is played; an Escape
// the game does not answer with a pause frees it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "front/gui_layout.h"
#include "front/screen_layout.h"
#include "front/touch_controls.h"

namespace platform {
class Engine;
class ScriptedInput;
}  // namespace platform

namespace front {

// How far a finger dragged over the view turns it, in degrees per window pixel.
inline constexpr float kTouchDegreesPerPixel = 0.25f;

// What the input needs to know of the window in the frame on screen.
struct WindowView {
  float width = 1280, height = 720;  // the window's size in its own coordinates
  GuiScale gui;                      // window coordinates to GUI pixels
  Insets insets;                     // what the safe area leaves out
};

// Who holds each named button: it goes down with its first holder and up with its last.
class ButtonHolds {
 public:
  void set(std::string_view button, int holder, bool held, platform::ScriptedInput& out);
  void releaseAll(platform::ScriptedInput& out);
  bool held(std::string_view button) const;

 private:
  std::map<std::string, std::set<int>, std::less<>> holders_;
};

enum class WindowKey { Help, Stats, DebugShapes };

// The controls as the help panel (F1) lists them: what to press, and what it does.
struct ControlHelp {
  const char* input;
  const char* does;
};
const std::vector<ControlHelp>& controlsHelp();

// The mouse buttons besides the left one, which presses like a finger.
enum class MouseButton { Right, Middle };

// Something in front of the player's input that sees every key and mouse event first and may
// take it (the designer's play mode, its panels and its tools in the view): what it takes the
// game does not get. It takes only presses it acts on and the releases of presses it took,
// so that nothing the game holds is left held.
class InputFilter {
 public:
  virtual ~InputFilter() = default;
  virtual bool key(std::string_view code, bool down) = 0;
  virtual bool mouseLeft(bool down, float x, float y) = 0;
  virtual void mouseMotion(float x, float y) = 0;
  virtual bool wheel() = 0;
};

class PlayerInput {
 public:
  // Installs its source as the engine's input source.
  explicit PlayerInput(platform::Engine& engine);
  ~PlayerInput();
  // Makes its source the engine's input source again, after something else took its place.
  void takeInput();

  // A key by its physical name ("KeyW", "Space", "ControlLeft", "Escape", "F1", ...): the
  // shell passes the web's KeyboardEvent.code or its own key translated to it. A repeat of a
  // held key changes nothing.
  void key(std::string_view code, bool down, bool repeat = false);
  // The left mouse button went down or up at window coordinates.
  void mouseLeft(bool down, float x, float y, const WindowView& view);
  // A finger, by the shell's id for it, at window coordinates.
  void fingerDown(long long id, float x, float y, const WindowView& view);
  void fingerMove(long long id, float x, float y, const WindowView& view);
  void fingerUp(long long id, float x, float y, const WindowView& view);
  // The mouse moved to (x, y), by (dx, dy) pixels since the last motion.
  void mouseMotion(float x, float y, float dx, float dy, const WindowView& view);
  void mouseButton(MouseButton button, bool down);
  // Wheel notches, positive away from the player.
  void wheel(float notches);
  // The window lost the keyboard: keys let go meanwhile would stay held.
  void focusLost();
  void requestQuit() { quit_ = true; }

  // Once before each frame: the axes for it from what is held and what moved since the last
  // call; `seconds` of real time turn the view for a held Left or Right key.
  void beforeFrame(float seconds);
  // Once after each frame: an Escape that did not pause a level being played frees the
  // cursor, as a desktop player expects.
  void afterFrame();

  // A level is being played: a player in the scene, the game running, nothing in front.
  bool playing() const;
  // The consent dialog or an ad is in front of the game and takes every press.
  bool overlayUp() const;
  // The mouse should be captured (relative motion, no cursor).
  bool wantsCapture() const;

  // For drawing: where the pointer is (window coordinates), the stick's knob while it is held,
  // whether an on-screen button is held, and the overlay button being pressed ("" if none).
  float mouseX() const { return mouseX_; }
  float mouseY() const { return mouseY_; }
  bool leftHeld() const { return mouse_.has_value(); }
  std::optional<Vec2> stickKnob() const;
  bool held(std::string_view button) const { return holds_.held(button); }
  std::string_view pressedOverlay() const;

  bool quit() const { return quit_; }
  // Whether the key was pressed since the last call.
  bool toggled(WindowKey key);

  // Puts `filter` (or nothing) in front of the keys and the mouse.
  void setFilter(InputFilter* filter) { filter_ = filter; }
  // The source the game's input reads, for a recorder put round it.
  const std::shared_ptr<platform::ScriptedInput>& source() const { return source_; }
  // Told of every press on the services' screens that acted: "accept", "terms", "privacy"
  // (the consent dialog's), "close" (the ad's).
  void setOverlayListener(std::function<void(std::string_view action)> listener) {
    overlayListener_ = std::move(listener);
  }

 private:
  // What a press (the left mouse button or one finger) went to.
  struct Press {
    enum class Kind { Overlay, Stick, Button, Gui, Look, None } kind = Kind::None;
    int holder = 0;
    std::string target;  // the overlay button or the touch button
    Vec2 last;           // window coordinates
  };

  // "close" (the ad's), "accept", "terms", "privacy" (the consent dialog's), or "".
  std::string overlayButtonAt(float x, float y, const WindowView& view) const;
  Press beginPress(float x, float y, int holder, bool finger, const WindowView& view);
  void movePress(Press& p, float x, float y, const WindowView& view);
  void endPress(const Press& p, float x, float y, const WindowView& view);
  void releaseEverything();
  bool keyHeld(std::string_view code) const { return heldKeys_.count(code) > 0; }

  platform::Engine& engine_;
  std::shared_ptr<platform::ScriptedInput> source_;
  ButtonHolds holds_;
  std::set<std::string, std::less<>> heldKeys_;  // movement and turning keys held
  std::optional<Press> mouse_;                   // the left button's press
  std::map<long long, Press> fingers_;
  int nextFinger_ = 0;
  std::optional<int> stickHolder_;
  Vec2 stick_, stickKnob_;
  float lookX_ = 0, lookY_ = 0;
  bool lookSent_ = false;
  float wheel_ = 0;
  bool wheelSent_ = false;
  float sentH_ = 0, sentV_ = 0;
  float mouseX_ = 0, mouseY_ = 0;
  bool escapeTapped_ = false;
  bool quit_ = false;
  std::set<WindowKey> toggled_;
  InputFilter* filter_ = nullptr;
  std::function<void(std::string_view)> overlayListener_;
};

}  // namespace front
