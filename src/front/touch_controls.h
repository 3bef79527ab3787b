#pragma once
// The phone-style controls drawn over the view while a level is being played: a move stick
// under the left thumb and the "Use" and "Fire" buttons under the right, in the bottom
// corners of the safe area, sized in layout units (a 720th of the window's shorter side).

#include <string_view>

#include "front/screen_layout.h"
#include "front/view_math.h"

namespace front {

struct TouchButtonSpot {
  std::string_view button;  // the touch-input layer's name
  Vec2 centre;
  float radius = 0;
};

struct TouchLayout {
  Vec2 stickCentre;
  float stickRadius = 0;  // how far the knob travels: a full push
  TouchButtonSpot buttons[2];

  // Window pixels, origin top left.
  static TouchLayout forScreen(const ScreenLayout& screen);
  static TouchLayout forWindow(float width, float height, Insets insets = {}) {
    return forScreen(ScreenLayout::forWindow(width, height, insets));
  }

  // A press here takes the stick: within its ring and a little beyond, for a thumb that
  // lands off the mark.
  bool onStick(float x, float y) const;
  // The stick's value with the knob at (x, y): x to the right and y forward (up the screen),
  // inside the unit circle.
  Vec2 stickValue(float x, float y) const;
  // The button under the point, or "".
  std::string_view buttonAt(float x, float y) const;
};

}  // namespace front
