#pragma once
// How a screen of any size and shape is laid out, for the window's own drawing (the HUD, the
// phone-style controls) and for the game's GUI:
//   - one layout unit is a 720th of the window's shorter side, so that a phone held either way,
//     a laptop and a wide phone show the same sizes for the thumbs and the eyes;
//   - everything stays inside the safe area: the window less the insets a notch, rounded
//     corners or the system's bars take (none on a desktop; `--safe-area` tries a phone's);
//   - a box is placed by an anchor (a corner, the middle of an edge, the centre) of the safe
//     area and an offset inward from it, in units.
// The game lays its GUI out on the window scaled the same way: its shorter side 720 GUI
// pixels (1280x720 for 1280x720, 1600x720 for 2400x1080, 720x1280 in portrait).

#include "front/view_math.h"
#include "platform/core/math.h"
#include "platform/gui/gui_style.h"

namespace front {

// Window pixels taken from each edge.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// "L,T,R,B" in pixels, each 0 or more; false for anything else.
bool parseInsets(const char* text, Insets& out);

struct ScreenLayout {
  float width = 1280, height = 720;  // the window, in its own coordinates
  Insets insets;
  float unit = 1;  // window pixels per layout unit

  static ScreenLayout forWindow(float width, float height, Insets insets = {});

  platform::Rect safe() const;
  bool portrait() const { return height > width; }
  // A box `size` units large whose `anchor` point sits `offset` units inward from the same
  // point of the safe area (rightward and down from a left or top anchor, leftward and up
  // from a right or bottom one, from the centre for a middle one).
  platform::Rect place(platform::TextAnchor anchor, Vec2 offset, Vec2 size) const;
  float units(float n) const { return n * unit; }
};

// The screen the game lays its GUI out on in a window of this size, and the safe area on it.
struct GuiScreen {
  int width = 1280, height = 720;
  platform::Rect safe{0, 0, 1280, 720};
};
GuiScreen guiScreenFor(const ScreenLayout& screen);

// Whether two rectangles share any area (touching edges do not count).
bool overlaps(const platform::Rect& a, const platform::Rect& b);

}  // namespace front
