// GUI placement in the window: the stretch from the GUI's screen to the window, text
// anchors, and which points belong to GUI controls (so a click there does not fire).

#include "front/gui_layout.h"

#include <gtest/gtest.h>

namespace front {
namespace {

using platform::TextAnchor;

struct AnchorCase {
  TextAnchor anchor;
  Vec2 expected;
};

TEST(TextAnchors, PlaceTheBlockInsideTheRectangle) {
  // A 100x40 rectangle at (10, 20) holding a 20x10 block.
  const platform::Rect r{10, 20, 100, 40};
  const AnchorCase cases[] = {
      {TextAnchor::UpperLeft, {10, 20}},    {TextAnchor::UpperCenter, {50, 20}},
      {TextAnchor::UpperRight, {90, 20}},   {TextAnchor::MiddleLeft, {10, 35}},
      {TextAnchor::MiddleCenter, {50, 35}}, {TextAnchor::MiddleRight, {90, 35}},
      {TextAnchor::LowerLeft, {10, 50}},    {TextAnchor::LowerCenter, {50, 50}},
      {TextAnchor::LowerRight, {90, 50}},
  };
  for (const AnchorCase& c : cases) {
    const Vec2 at = alignText(r, {20, 10}, c.anchor);
    EXPECT_FLOAT_EQ(at.x, c.expected.x) << platform::textAnchorName(c.anchor);
    EXPECT_FLOAT_EQ(at.y, c.expected.y) << platform::textAnchorName(c.anchor);
  }
}

TEST(GuiScaling, StretchesTheGuiScreenToTheWindow) {
  const GuiScale s(1280, 720, 640, 480);
  const platform::Rect w = s.toWindow({128, 72, 256, 144});
  EXPECT_FLOAT_EQ(w.x, 64);
  EXPECT_FLOAT_EQ(w.y, 48);
  EXPECT_FLOAT_EQ(w.width, 128);
  EXPECT_FLOAT_EQ(w.height, 96);
  const Vec2 back = s.toGui(64, 48);
  EXPECT_FLOAT_EQ(back.x, 128);
  EXPECT_FLOAT_EQ(back.y, 72);
}

TEST(GuiControls, ButtonsSlidersAndPanelsTakeThePointerTextDoesNot) {
  using K = platform::GuiElementKind;
  using U = platform::UiElementKind;
  std::vector<platform::GuiElement> repaint(4);
  repaint[0].kind = K::Label;
  repaint[0].rect = {0, 0, 100, 100};
  repaint[1].kind = K::Texture;  // a full-screen fade must not swallow the trigger finger
  repaint[1].rect = {0, 0, 1280, 720};
  repaint[2].kind = K::Button;
  repaint[2].rect = {200, 0, 50, 20};
  repaint[3].kind = K::ImageButton;
  repaint[3].rect = {300, 0, 50, 20};
  std::vector<platform::UiElement> ui(3);
  ui[0].kind = U::Text;
  ui[0].rect = {0, 400, 100, 30};
  ui[1].kind = U::Image;
  ui[1].rect = {500, 400, 100, 100};
  ui[2].kind = U::Slider;
  ui[2].rect = {700, 400, 100, 20};

  struct Case {
    float x, y;
    bool over;
  } const cases[] = {{50, 50, false},  {210, 10, true},  {310, 10, true},  {10, 410, false},
                     {550, 450, true}, {750, 410, true}, {900, 600, false}};
  for (const Case& c : cases)
    EXPECT_EQ(overGuiControl(repaint, ui, c.x, c.y), c.over) << c.x << "," << c.y;
}

}  // namespace
}  // namespace front
