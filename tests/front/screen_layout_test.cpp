// How a screen is laid out: the unit, the safe area, boxes by anchor, the screen the game's
// GUI gets, the insets the window takes, and the touch controls kept inside the safe area.

#include "front/screen_layout.h"

#include <gtest/gtest.h>

#include "front/touch_controls.h"

namespace front {
namespace {

using platform::Rect;
using platform::TextAnchor;

TEST(ScreenLayout, BoxesSitByTheirAnchorInsideTheSafeArea) {
  // 2400x1080: a unit is 1.5 px; a notch takes 60 px on the left.
  const ScreenLayout s = ScreenLayout::forWindow(2400, 1080, {60, 0, 0, 0});
  EXPECT_FLOAT_EQ(s.unit, 1.5f);
  EXPECT_EQ(s.safe(), (Rect{60, 0, 2340, 1080}));
  const struct {
    TextAnchor anchor;
    Rect placed;
  } cases[] = {
      {TextAnchor::UpperLeft, {60 + 15, 30, 150, 60}},
      {TextAnchor::UpperRight, {2400 - 15 - 150, 30, 150, 60}},
      {TextAnchor::LowerLeft, {75, 1080 - 30 - 60, 150, 60}},
      {TextAnchor::MiddleCenter, {60 + (2340 - 150) / 2.0f + 15, (1080 - 60) / 2.0f + 30, 150, 60}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(s.place(c.anchor, {10, 20}, {100, 40}), c.placed) << static_cast<int>(c.anchor);
}

TEST(ScreenLayout, TheGameLaysItsGuiOutOnTheWindowWithItsShorterSide720) {
  const struct {
    float w, h;
    int gw, gh;
  } cases[] = {{1280, 720, 1280, 720},
               {640, 360, 1280, 720},
               {2400, 1080, 1600, 720},
               {720, 1280, 720, 1280},
               {1080, 2400, 720, 1600}};
  for (const auto& c : cases) {
    const GuiScreen g = guiScreenFor(ScreenLayout::forWindow(c.w, c.h));
    EXPECT_EQ(g.width, c.gw) << c.w << "x" << c.h;
    EXPECT_EQ(g.height, c.gh) << c.w << "x" << c.h;
    EXPECT_EQ(g.safe, (Rect{0, 0, float(c.gw), float(c.gh)}));
  }
  // The safe area in GUI pixels: a 90 px notch at the top of an upright 1080x2400 is 60.
  EXPECT_EQ(guiScreenFor(ScreenLayout::forWindow(1080, 2400, {0, 90, 0, 0})).safe,
            (Rect{0, 60, 720, 1540}));
}

TEST(ScreenLayout, InsetsAreReadAndKeptSane) {
  Insets in;
  EXPECT_TRUE(parseInsets("0,40,0,20", in));
  EXPECT_EQ(in.top, 40);
  EXPECT_EQ(in.bottom, 20);
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "-1,0,0,0", "a,b,c,d", "1,2,3,4x", "nan,0,0,0"})
    EXPECT_FALSE(parseInsets(bad, in)) << bad;
  // Insets beyond a quarter of the window leave at least half of it.
  const ScreenLayout s = ScreenLayout::forWindow(800, 400, {1000, 0, 0, 1000});
  EXPECT_EQ(s.safe(), (Rect{200, 0, 600, 300}));
}

TEST(TouchControls, StayInsideTheSafeAreaAndKeepTheirSizeUpright) {
  // Upright the unit is the width's: the controls keep the sizes of a 1280x720 landscape.
  const TouchLayout upright = TouchLayout::forWindow(720, 1280);
  EXPECT_FLOAT_EQ(upright.stickRadius, TouchLayout::forWindow(1280, 720).stickRadius);
  const TouchLayout notched = TouchLayout::forWindow(1280, 720, {80, 0, 80, 40});
  EXPECT_FLOAT_EQ(notched.stickCentre.x, 80 + 170);
  EXPECT_FLOAT_EQ(notched.stickCentre.y, 720 - 40 - 170);
  EXPECT_FLOAT_EQ(notched.buttons[0].centre.x, 1280 - 80 - 150);
}

TEST(ScreenLayout, OverlapsNeedSharedArea) {
  EXPECT_TRUE(overlaps({0, 0, 10, 10}, {9, 9, 10, 10}));
  EXPECT_FALSE(overlaps({0, 0, 10, 10}, {10, 0, 10, 10})) << "touching edges";
  EXPECT_FALSE(overlaps({0, 0, 10, 10}, {0, 20, 10, 10}));
}

}  // namespace
}  // namespace front
