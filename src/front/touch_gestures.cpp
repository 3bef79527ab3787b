/*
 * Turns one frame's input changes into an ordered list of finger events. plan() works through the
 * stick, the buttons, the view turn and the GUI taps in that order, each with its own finger
 * number. What is held carries over from call to call in `move_`, `stickDown_` and `buttonsDown_`,
 * so one object must see every frame's changes in sequence.
 */
#include "front/touch_gestures.h"

#include <algorithm>
#include <cmath>

#include "front/gui_layout.h"
#include "front/touch_controls.h"
#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"

namespace front {

namespace {

// A spot of the view that takes a press as a look: no GUI control, no touch control, and room
// round it for a stroke. The middle band first, where a level's view is least covered.
Vec2 lookAnchor(const platform::Engine& engine, const WindowView& view) {
  const TouchLayout touch = TouchLayout::forWindow(view.width, view.height, view.insets);
  const auto* gui = engine.system<platform::GuiSystem>();
  const auto free = [&](float x, float y) {
    // The touch controls are tested first, in window pixels; the GUI test needs the point in GUI
    // coordinates. Without a GUI system nothing else can cover the point.
    if (touch.onStick(x, y) || !touch.buttonAt(x, y).empty()) return false;
    const Vec2 g = view.gui.toGui(x, y);
    return !gui || !overGuiControl(gui->lastRepaint(), visibleUi(*gui), g.x, g.y);
  };
  // Tries 25 points, all five across at mid height before moving to another height.
  for (const float fy : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f})
    for (const float fx : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f})
      if (free(fx * view.width, fy * view.height)) return {fx * view.width, fy * view.height};
  // When each point is covered, the centre is used all the same.
  return {view.width * 0.5f, view.height * 0.5f};
}

}  // namespace

std::vector<FingerEvent> TouchGestures::plan(const platform::Engine& engine,
                                             const platform::InputChanges& want,
                                             const WindowView& view,
                                             std::vector<std::string>* undone) {
  std::vector<FingerEvent> events;
  const auto add = [&](FingerEvent::Kind kind, int finger, Vec2 at) {
    events.push_back({kind, finger, at.x, at.y});
  };
  const auto leaveUndone = [&](const std::string& what) {
    if (undone) undone->push_back(what);
  };
  const TouchLayout touch = TouchLayout::forWindow(view.width, view.height, view.insets);

  // The stick, at the deflection the axes ask for (y forward is up the screen).
  if (auto it = want.axes.find(kit::kMoveXAxis); it != want.axes.end()) move_.x = it->second;
  // Only changed axes are listed, so an axis that is absent keeps its last value: after x = 1, a
  // frame naming only y still holds x at 1.
  if (auto it = want.axes.find(kit::kMoveYAxis); it != want.axes.end()) move_.y = it->second;
  const bool centred = move_.x == 0 && move_.y == 0;
  // Forward is subtracted because window y grows downward.
  const Vec2 knob{touch.stickCentre.x + move_.x * touch.stickRadius,
                  touch.stickCentre.y - move_.y * touch.stickRadius};
  if (centred && stickDown_) {
    add(FingerEvent::Kind::Up, kStickFinger, touch.stickCentre);
    stickDown_ = false;
  } else if (!centred) {
    // The finger lands already at the asked deflection. While the stick is held off centre a Move
    // goes out each call, even if the axes have not changed.
    add(stickDown_ ? FingerEvent::Kind::Move : FingerEvent::Kind::Down, kStickFinger, knob);
    stickDown_ = true;
  }

  // Use and Fire on their buttons.
  const auto buttonFinger = [&](const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(touch.buttons)); ++i)
      if (touch.buttons[i].button == name) return i;
    return -1;
  };
  for (const std::string& name : want.pressed) {
    const int i = buttonFinger(name);
    // No spot carries this name, so it is reported; its later release passes silently.
    if (i < 0) {
      leaveUndone("hold " + name);
    } else if (buttonsDown_.insert(name).second) {
      add(FingerEvent::Kind::Down, kButtonFinger + i, touch.buttons[i].centre);
    }
  }
  // Releases follow presses, so a button named in both lists gets its Down before its Up. One that
  // was not held gives no event.
  for (const std::string& name : want.released) {
    const int i = buttonFinger(name);
    if (i >= 0 && buttonsDown_.erase(name))
      add(FingerEvent::Kind::Up, kButtonFinger + i, touch.buttons[i].centre);
  }

  // A view turn: strokes from an open spot, each kept inside the window.
  float dx = 0, dy = 0;
  if (auto it = want.axes.find(kit::kLookXAxis); it != want.axes.end())
    dx = it->second / kTouchDegreesPerPixel;
  // A positive look on y becomes a drag up the window, where y shrinks.
  if (auto it = want.axes.find(kit::kLookYAxis); it != want.axes.end())
    dy = -it->second / kTouchDegreesPerPixel;
  if (dx != 0 || dy != 0) {
    const Vec2 from = lookAnchor(engine, view);
    // How far a stroke may go before the nearer edge, less 2 pixels. The floor of 1 keeps the
    // divisions below from meeting zero or a negative.
    const float reachX = std::max(std::min(from.x, view.width - from.x) - 2, 1.0f);
    const float reachY = std::max(std::min(from.y, view.height - from.y) - 2, 1.0f);
    // The axis that needs more strokes decides. In a window 1280 wide with the anchor at 640 the
    // reach is 638, so a 1500 pixel turn takes ceil(2.35) = 3 strokes of 500.
    const int strokes =
        static_cast<int>(std::ceil(std::max({std::abs(dx) / reachX, std::abs(dy) / reachY, 1.0f})));
    const Vec2 step{dx / static_cast<float>(strokes), dy / static_cast<float>(strokes)};
    for (int i = 0; i < strokes; ++i) {
      // Each stroke lifts the finger before the next one starts again at the anchor, so the trip
      // back is not itself a drag.
      add(FingerEvent::Kind::Down, kLookFinger, from);
      add(FingerEvent::Kind::Move, kLookFinger, {from.x + step.x, from.y + step.y});
      add(FingerEvent::Kind::Up, kLookFinger, {from.x + step.x, from.y + step.y});
    }
  }

  // Presses on the GUI, as taps.
  for (const platform::PointerEvent& p : want.pointer) {
    // A rectangle of no size carries the point through the conversion; only its corner is used.
    // Pointer events other than Down and Up give no touch.
    const platform::Rect at = view.gui.toWindow({p.x, p.y, 0, 0});
    if (p.kind == platform::PointerEvent::Kind::Down)
      add(FingerEvent::Kind::Down, kTapFinger, {at.x, at.y});
    if (p.kind == platform::PointerEvent::Kind::Up)
      add(FingerEvent::Kind::Up, kTapFinger, {at.x, at.y});
  }
  for (const std::string& key : want.keys) leaveUndone("tap " + key);
  return events;
}

}  // namespace front
