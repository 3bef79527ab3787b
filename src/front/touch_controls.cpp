/*
 * Places the touch controls for a screen and answers which of them a point falls on. Placement and
 * hit tests share the same circles, in window pixels.
 */
#include "front/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "kit/input_names.h"

namespace front {

namespace {

// The stick reaches a thumb's width past its ring.
constexpr float kStickGrab = 1.4f;

float distance(Vec2 a, float x, float y) { return std::hypot(x - a.x, y - a.y); }

}  // namespace

// Offsets run from the safe area's bottom corners. At 1280x720 without insets the unit is 1, which
// puts the stick's centre at (170, 550).
TouchLayout TouchLayout::forScreen(const ScreenLayout& screen) {
  const float s = screen.unit;
  const platform::Rect safe = screen.safe();
  const float left = safe.x, right = safe.x + safe.width, bottom = safe.y + safe.height;
  TouchLayout l;
  l.stickRadius = 80 * s;
  l.stickCentre = {left + 170 * s, bottom - 170 * s};
  // Fire where the right thumb rests, Use above and inside it.
  l.buttons[0] = {kit::kFireButton, {right - 150 * s, bottom - 160 * s}, 68 * s};
  l.buttons[1] = {kit::kUseButton, {right - 300 * s, bottom - 105 * s}, 50 * s};
  return l;
}

bool TouchLayout::onStick(float x, float y) const {
  return distance(stickCentre, x, y) <= stickRadius * kStickGrab;
}

// Past the ring only the direction counts: with that centre and radius 80, a knob at (250, 470)
// gives (1, 1), scaled back to (0.707, 0.707).
Vec2 TouchLayout::stickValue(float x, float y) const {
  if (stickRadius <= 0) return {};
  Vec2 v{(x - stickCentre.x) / stickRadius, (stickCentre.y - y) / stickRadius};
  const float len = std::hypot(v.x, v.y);
  if (len > 1) v = {v.x / len, v.y / len};
  return v;
}

// The rim counts as a hit.
std::string_view TouchLayout::buttonAt(float x, float y) const {
  for (const TouchButtonSpot& b : buttons)
    if (distance(b.centre, x, y) <= b.radius) return b.button;
  return {};
}

}  // namespace front
