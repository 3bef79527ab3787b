#pragma once
// The touch-input layer: named on-screen buttons ("Use", "Fire"), named axes ("Mouse
// Scroll Wheel"), keys (P, Escape, Tab), pointer events for the GUI, and cursor state.
// A source feeds it once per frame; every read in the frame sees that one state, physics
// contact handlers included.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PointerEvent {
  enum class Kind { Down, Up, Move } kind = Kind::Down;
  float x = 0, y = 0;  // pixels, origin top left
};

// What a source reports for one frame: the changes since the previous frame.
struct InputChanges {
  std::vector<std::string> pressed;   // buttons that went down
  std::vector<std::string> released;  // buttons that came up
  std::vector<std::string> keys;      // keys that went down
  std::map<std::string, float> axes;  // axes whose value changed
  std::vector<PointerEvent> pointer;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void poll(std::uint64_t frame, double time, InputChanges& out) = 0;
};

class Input {
 public:
  // Fixes the frame's state from the source's changes.
  void beginFrame(std::uint64_t frame, double time);
  void setSource(std::shared_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* source() const { return source_.get(); }
  // The source as shared, for a front-end that puts a source of its own round it.
  const std::shared_ptr<InputSource>& sharedSource() const { return source_; }

  bool buttonHeld(std::string_view name) const;
  bool buttonDown(std::string_view name) const;  // went down this frame
  bool buttonUp(std::string_view name) const;    // released this frame
  float axis(std::string_view name) const;
  bool keyDown(std::string_view key) const;  // went down this frame
  const std::vector<PointerEvent>& pointerEvents() const { return pointer_; }
  float pointerX() const { return pointerX_; }
  float pointerY() const { return pointerY_; }

  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool v) { cursorVisible_ = v; }
  bool cursorLocked() const { return cursorLocked_; }
  void setCursorLocked(bool v) { cursorLocked_ = v; }

 private:
  std::shared_ptr<InputSource> source_;
  std::set<std::string, std::less<>> held_, down_, up_, keys_;
  std::map<std::string, float, std::less<>> axes_;
  std::vector<PointerEvent> pointer_;
  float pointerX_ = 0, pointerY_ = 0;
  bool cursorVisible_ = true;
  bool cursorLocked_ = false;
};

// A source driven by code: scripted headless runs and tests queue changes, and the next
// frame sees them.
class ScriptedInput : public InputSource {
 public:
  void press(std::string button) { next_.pressed.push_back(std::move(button)); }
  void release(std::string button) { next_.released.push_back(std::move(button)); }
  void tapKey(std::string key) { next_.keys.push_back(std::move(key)); }
  void setAxis(std::string axis, float value) { next_.axes[std::move(axis)] = value; }
  void pointerDown(float x, float y) { next_.pointer.push_back({PointerEvent::Kind::Down, x, y}); }
  void pointerUp(float x, float y) { next_.pointer.push_back({PointerEvent::Kind::Up, x, y}); }
  void pointerMove(float x, float y) { next_.pointer.push_back({PointerEvent::Kind::Move, x, y}); }
  // A full click: down and up at the same point within one frame.
  void click(float x, float y) {
    pointerDown(x, y);
    pointerUp(x, y);
  }

  void poll(std::uint64_t frame, double time, InputChanges& out) override;

 private:
  InputChanges next_;
};

}  // namespace platform
