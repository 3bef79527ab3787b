/*
 * Fits the screen to any window by scaling from a shorter side of 720 units, and keeps placed
 * items inside the insets. Both place and guiScreenFor start from the same safe rectangle, so the
 * overlay and the GUI agree on the usable area.
 */
#include "front/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace front {

namespace {

// The GUI's and the layout's shorter side.
constexpr float kShortSide = 720;

}  // namespace

bool parseInsets(const char* text, Insets& out) {
  float v[4];
  char tail = 0;
  // The extra %c catches trailing text: "1,2,3,4x" converts five items and is refused. On failure
  // `out` stays untouched.
  if (std::sscanf(text, "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) return false;
  for (float f : v)
    if (!(f >= 0) || !std::isfinite(f)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

ScreenLayout ScreenLayout::forWindow(float width, float height, Insets insets) {
  ScreenLayout s;
  s.width = std::max(width, 1.0f);
  s.height = std::max(height, 1.0f);
  // Insets that leave nothing would put everything nowhere: keep at least half the window.
  insets.left = std::min(insets.left, s.width / 4);
  insets.right = std::min(insets.right, s.width / 4);
  insets.top = std::min(insets.top, s.height / 4);
  insets.bottom = std::min(insets.bottom, s.height / 4);
  s.insets = insets;
  // A 1920 x 1080 window gives 1.5 pixels per unit.
  s.unit = std::min(s.width, s.height) / kShortSide;
  return s;
}

platform::Rect ScreenLayout::safe() const {
  return {insets.left, insets.top, width - insets.left - insets.right,
          height - insets.top - insets.bottom};
}

platform::Rect ScreenLayout::place(platform::TextAnchor anchor, Vec2 offset, Vec2 size) const {
  const int index = static_cast<int>(anchor);
  // Anchors count row by row, three to a row: 5 gives column 2, row 1, the middle of the right
  // side.
  const int column = index % 3, row = index / 3;
  const platform::Rect s = safe();
  const float w = size.x * unit, h = size.y * unit;
  const float dx = offset.x * unit, dy = offset.y * unit;
  float x = 0, y = 0;
  switch (column) {
    case 0:
      x = s.x + dx;
      break;
    case 1:
      x = s.x + (s.width - w) * 0.5f + dx;
      break;
    default:
      // Offsets from the right and bottom edges run inwards, so a positive one moves the item away
      // from its edge.
      x = s.x + s.width - w - dx;
      break;
  }
  switch (row) {
    case 0:
      y = s.y + dy;
      break;
    case 1:
      y = s.y + (s.height - h) * 0.5f + dy;
      break;
    default:
      y = s.y + s.height - h - dy;
      break;
  }
  return {x, y, w, h};
}

GuiScreen guiScreenFor(const ScreenLayout& screen) {
  // The inverse of `unit`: 1920 x 1080 becomes 1280 x 720.
  const float k = kShortSide / std::min(screen.width, screen.height);
  GuiScreen g;
  g.width = std::max(1, static_cast<int>(std::lround(screen.width * k)));
  g.height = std::max(1, static_cast<int>(std::lround(screen.height * k)));
  const platform::Rect s = screen.safe();
  g.safe = {s.x * k, s.y * k, s.width * k, s.height * k};
  return g;
}

bool overlaps(const platform::Rect& a, const platform::Rect& b) {
  // Strict comparisons, so rectangles that merely share an edge don't overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace front
