#include "front/overlay_layout.h"

#include <algorithm>

namespace front {

namespace {

float scaleFor(float width, float height) { return std::min(width / 1280.0f, height / 720.0f); }

// A w x h rectangle (1280x720 pixels) whose centre sits dx, dy from the window's centre.
platform::Rect centred(float width, float height, float s, float dx, float dy, float w, float h) {
  return {width * 0.5f + (dx - w * 0.5f) * s, height * 0.5f + (dy - h * 0.5f) * s, w * s, h * s};
}

}  // namespace

ConsentLayout ConsentLayout::forWindow(float width, float height) {
  const float s = scaleFor(width, height);
  ConsentLayout l;
  l.panel = centred(width, height, s, 0, 0, 640, 420);
  l.terms = centred(width, height, s, -150, 30, 260, 48);
  l.privacy = centred(width, height, s, 150, 30, 260, 48);
  l.accept = centred(width, height, s, 0, 125, 300, 64);
  return l;
}

AdLayout AdLayout::forWindow(float width, float height) {
  const float s = scaleFor(width, height);
  AdLayout l;
  l.panel = centred(width, height, s, 0, 0, 900, 520);
  // In the panel's top right corner, where a viewer looks for it.
  l.close = {l.panel.x + l.panel.width - 64 * s, l.panel.y + 16 * s, 48 * s, 48 * s};
  return l;
}

}  // namespace front
