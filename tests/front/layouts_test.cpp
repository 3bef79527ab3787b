// Where the window's own controls take presses: the stick and the on-screen buttons under
// the thumbs, and the buttons of the consent dialog and of the ad, at the design size and
// scaled with the window.

#include <gtest/gtest.h>

#include <cmath>

#include "front/overlay_layout.h"
#include "front/touch_controls.h"

namespace front {
namespace {

// The push is the offset from the centre in radii, with y turned over because window coordinates
// grow downward. A touch 3 radii below gives -3, cut to -1; one at (2r, -2r) is 2.83 radii away
// and is scaled back to length 1, so both axes become 0.707.
TEST(TouchControls, TheStickGivesItsPushAsAxes) {
  const TouchLayout l = TouchLayout::forWindow(1280, 720);
  const Vec2 c = l.stickCentre;
  const float r = l.stickRadius;
  const struct {
    const char* name;
    Vec2 at, value;
  } cases[] = {
      {"resting", c, {0, 0}},
      {"half right", {c.x + r / 2, c.y}, {0.5f, 0}},
      {"up the screen is forward", {c.x, c.y - r}, {0, 1}},
      {"pushed past the ring stops at a full push", {c.x, c.y + 3 * r}, {0, -1}},
      {"diagonal past the ring keeps its direction",
       {c.x + 2 * r, c.y - 2 * r},
       {std::sqrt(0.5f), std::sqrt(0.5f)}},
  };
  for (const auto& k : cases) {
    const Vec2 v = l.stickValue(k.at.x, k.at.y);
    EXPECT_NEAR(v.x, k.value.x, 1e-5f) << k.name;
    EXPECT_NEAR(v.y, k.value.y, 1e-5f) << k.name;
  }
  // The area that takes a thumb is wider than the ring that measures its push; its limit may lie
  // anywhere from 1.3 to 1.6 radii.
  EXPECT_TRUE(l.onStick(c.x + r * 1.3f, c.y)) << "a thumb a little off the ring";
  EXPECT_FALSE(l.onStick(c.x + r * 1.6f, c.y));
}

TEST(TouchControls, ButtonsSitUnderTheRightThumbAndScaleWithTheWindow) {
  for (const auto& [w, h] : {std::pair{1280.0f, 720.0f}, std::pair{640.0f, 360.0f}}) {
    const TouchLayout l = TouchLayout::forWindow(w, h);
    // Stick on the left half, buttons on the right, all in the lower half.
    EXPECT_LT(l.stickCentre.x, w / 2);
    EXPECT_GT(l.stickCentre.y, h / 2);
    for (const TouchButtonSpot& b : l.buttons) {
      // Sideways the whole circle must clear the middle line, but downward only the centre must,
      // so a button's top may reach above it.
      EXPECT_GT(b.centre.x - b.radius, w / 2) << b.button;
      EXPECT_GT(b.centre.y, h / 2) << b.button;
      EXPECT_LT(b.centre.y + b.radius, h) << b.button;
      EXPECT_EQ(l.buttonAt(b.centre.x, b.centre.y), b.button);
      // Near its rim a button must still answer for itself, which fails if a neighbour overlaps it
      // there and is found first.
      EXPECT_EQ(l.buttonAt(b.centre.x + b.radius * 0.9f, b.centre.y), b.button);
    }
    EXPECT_EQ(l.buttonAt(w / 2, h / 2), "");
  }
  // Half the window, half the sizes.
  EXPECT_FLOAT_EQ(TouchLayout::forWindow(640, 360).stickRadius,
                  TouchLayout::forWindow(1280, 720).stickRadius / 2);
}

// Touching edges count as inside, so a button may lie flush with its panel.
bool inside(const platform::Rect& inner, const platform::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// A gap along either axis is enough, and so is a shared edge, as with spans 0 to 10 and 10 to 20.
bool apart(const platform::Rect& a, const platform::Rect& b) {
  return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
         b.y + b.height <= a.y;
}

TEST(OverlayLayout, TheServicesButtonsLieInsideTheirCentredPanels) {
  // The square window is the hard case: against 1280x720 its width shrinks to 0.625 while its
  // height grows to 1.11, so panels sized by height alone could run off the sides.
  for (const auto& [w, h] :
       {std::pair{1280.0f, 720.0f}, std::pair{1920.0f, 1080.0f}, std::pair{800.0f, 800.0f}}) {
    const ConsentLayout c = ConsentLayout::forWindow(w, h);
    EXPECT_NEAR(c.panel.x + c.panel.width / 2, w / 2, 1e-3f);
    EXPECT_NEAR(c.panel.y + c.panel.height / 2, h / 2, 1e-3f);
    for (const platform::Rect& b : {c.terms, c.privacy, c.accept}) EXPECT_TRUE(inside(b, c.panel));
    EXPECT_TRUE(apart(c.terms, c.privacy));
    EXPECT_TRUE(apart(c.terms, c.accept));
    EXPECT_TRUE(apart(c.privacy, c.accept));
    EXPECT_TRUE(inside(c.panel, {0, 0, w, h}));

    const AdLayout a = AdLayout::forWindow(w, h);
    EXPECT_TRUE(inside(a.close, a.panel));
    EXPECT_GT(a.close.x, a.panel.x + a.panel.width / 2) << "the close button is top right";
    EXPECT_LT(a.close.y, a.panel.y + a.panel.height / 4);
  }
}

}  // namespace
}  // namespace front
