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

TouchLayout TouchLayout::forWindow(float width, float height) {
  const float s = std::min(width / 1280.0f, height / 720.0f);
  TouchLayout l;
  l.stickRadius = 80 * s;
  l.stickCentre = {170 * s, height - 170 * s};
  // Fire where the right thumb rests, Use above and inside it.
  l.buttons[0] = {kit::kFireButton, {width - 150 * s, height - 160 * s}, 68 * s};
  l.buttons[1] = {kit::kUseButton, {width - 300 * s, height - 105 * s}, 50 * s};
  return l;
}

bool TouchLayout::onStick(float x, float y) const {
  return distance(stickCentre, x, y) <= stickRadius * kStickGrab;
}

Vec2 TouchLayout::stickValue(float x, float y) const {
  if (stickRadius <= 0) return {};
  Vec2 v{(x - stickCentre.x) / stickRadius, (stickCentre.y - y) / stickRadius};
  const float len = std::hypot(v.x, v.y);
  if (len > 1) v = {v.x / len, v.y / len};
  return v;
}

std::string_view TouchLayout::buttonAt(float x, float y) const {
  for (const TouchButtonSpot& b : buttons)
    if (distance(b.centre, x, y) <= b.radius) return b.button;
  return {};
}

}  // namespace front
