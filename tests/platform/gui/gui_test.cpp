// The immediate-mode GUI: passes, button clicks across passes and frames, screens that
// change on a click, tint colour, and what the repaint keeps.

#include <gtest/gtest.h>

#include "gui_fixture.h"

using namespace platform;
using namespace gui_testing;

namespace {

// Covers x 100 to 300 and y 100 to 150, so (150, 120) lies inside and (400, 400) outside on both
// axes.
constexpr Rect kButton{100, 100, 200, 50};
constexpr float kInX = 150, kInY = 120;
constexpr float kOutX = 400, kOutY = 400;

struct PointerStep {
  PointerEvent::Kind kind;
  bool inside;
};

struct ClickCase {
  const char* name;
  // Each inner list is the input queued before one frame, in order. An empty list is a frame
  // without pointer input.
  std::vector<std::vector<PointerStep>> frames;
  // Frame (1-based) of each reported click.
  std::vector<int> clickFrames;
};

using K = PointerEvent::Kind;

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure instead of the bytes of the struct.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ButtonClicks : public GuiFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClicks, ReportOnTheReleasePassOfACompletedPress) {
  const ClickCase& c = GetParam();
  int frameNo = 0;
  std::vector<int> clicks;
  std::vector<EventType> clickPasses;
  // The lambda holds references to locals of this test, so frames may run only while those are in
  // scope.
  drawer("Menu", [&](Gui& g) {
    if (g.button(kButton, "Go")) {
      clicks.push_back(frameNo);
      clickPasses.push_back(g.currentEvent());
    }
  });
  for (const auto& steps : c.frames) {
    for (const PointerStep& s : steps) {
      const float x = s.inside ? kInX : kOutX;
      const float y = s.inside ? kInY : kOutY;
      if (s.kind == K::Down) input->pointerDown(x, y);
      if (s.kind == K::Up) input->pointerUp(x, y);
      if (s.kind == K::Move) input->pointerMove(x, y);
    }
    // Counted before the frame runs, so the lambda sees 1 during the first frame and the recorded
    // numbers line up with clickFrames.
    ++frameNo;
    frame();
  }
  EXPECT_EQ(clicks, c.clickFrames);
  // The button call runs in every pass, but it may return true only in the pass for the release. A
  // click reported during Layout or Repaint as well would run the game's action twice.
  for (EventType t : clickPasses) EXPECT_EQ(t, EventType::MouseUp);
}

// A click needs a press and a release that are both inside; where the pointer goes in between does
// not matter, so DraggedOutAndBack still clicks. The latest press decides: in
// ANewPressOutsideCancels the second Down lands outside and replaces the first, so the Up inside
// reports nothing. A release also uses up its press, which is why further Ups stay silent, while
// two full pairs in one frame give {1, 1}.
INSTANTIATE_TEST_SUITE_P(
    Gui, ButtonClicks,
    ::testing::Values(
        ClickCase{"DownAndUpInsideInOneFrame", {{{K::Down, true}, {K::Up, true}}}, {1}},
        ClickCase{"DownOnOneFrameUpOnTheNext", {{{K::Down, true}}, {{K::Up, true}}}, {2}},
        ClickCase{"HeldOverQuietFrames", {{{K::Down, true}}, {}, {}, {{K::Up, true}}}, {4}},
        ClickCase{"DownInsideUpOutside", {{{K::Down, true}, {K::Up, false}}}, {}},
        ClickCase{"DownOutsideUpInside", {{{K::Down, false}}, {{K::Up, true}}}, {}},
        ClickCase{"DraggedOutAndBack", {{{K::Down, true}, {K::Move, false}, {K::Up, true}}}, {1}},
        ClickCase{"SecondReleaseDoesNotClickAgain",
                  {{{K::Down, true}, {K::Up, true}, {K::Up, true}}, {{K::Up, true}}},
                  {1}},
        ClickCase{
            "ANewPressOutsideCancels", {{{K::Down, true}}, {{K::Down, false}, {K::Up, true}}}, {}},
        ClickCase{"TwoClicksInOneFrame",
                  {{{K::Down, true}, {K::Up, true}, {K::Down, true}, {K::Up, true}}},
                  {1, 1}}),
    [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

class GuiPasses : public GuiFixture {};

TEST_F(GuiPasses, OneLayoutOnePerPressReleaseAndWatchedKeyThenRepaint) {
  std::vector<EventType> seen;
  std::vector<std::string> keys;
  drawer("Probe", [&](Gui& g) {
    seen.push_back(g.currentEvent());
    if (g.currentEvent() == EventType::KeyDown) keys.push_back(g.currentKey());
  });
  frame();
  EXPECT_EQ(seen, (std::vector<EventType>{EventType::Layout, EventType::Repaint}));
  // Even a frame without input costs two passes, so draw code must expect to run more than once
  // per frame.
  EXPECT_EQ(system->passesLastFrame(), 2);

  seen.clear();
  input->pointerDown(1, 1);
  // A move gets no pass of its own: the five inputs queued here lead to three event passes between
  // Layout and Repaint.
  input->pointerMove(2, 2);
  input->pointerUp(2, 2);
  input->tapKey("Escape");
  input->tapKey("F13");  // not watched: no pass
  frame();
  EXPECT_EQ(seen,
            (std::vector<EventType>{EventType::Layout, EventType::MouseDown, EventType::MouseUp,
                                    EventType::KeyDown, EventType::Repaint}));
  EXPECT_EQ(keys, std::vector<std::string>{"Escape"});
}

TEST_F(GuiPasses, ClickChangesTheScreenFromTheNextPass) {
  // Two screens with a button in the same place: the release that clicks "Play" must not
  // also click "Return", and the repaint of that frame shows the new screen.
  bool list = false;
  int returns = 0;
  std::vector<std::pair<EventType, bool>> drawn;  // pass, list screen
  drawer("Menu", [&](Gui& g) {
    // Noted before the button can flip list, so each entry tells which screen the pass started
    // with. The pass that clicks "Play" is therefore recorded as false although list is true when
    // it ends.
    drawn.emplace_back(g.currentEvent(), list);
    if (!list) {
      if (g.button(kButton, "Play")) list = true;
      g.label({0, 0, 100, 20}, "Main");
    } else {
      if (g.button(kButton, "Return")) ++returns;
      g.button({100, 200, 200, 50}, "Level 1");
    }
  });
  frame();
  input->click(kInX, kInY);
  drawn.clear();
  frame();
  EXPECT_TRUE(list);
  EXPECT_EQ(returns, 0);
  // The passes are Layout, MouseDown, MouseUp and Repaint, so index 2 is the release and index 3
  // the repaint.
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[2], std::make_pair(EventType::MouseUp, false));
  EXPECT_EQ(drawn[3], std::make_pair(EventType::Repaint, true));
  // Only the elements of the Repaint pass are kept. "Play" and "Main", drawn in the three passes
  // before it, must not show up here.
  ASSERT_EQ(gui().lastRepaint().size(), 2u);
  EXPECT_EQ(gui().lastRepaint()[0].text, "Return");
  EXPECT_EQ(gui().lastRepaint()[1].text, "Level 1");

  // Pressed on "Return", released after the screen went back: the press is for a button
  // that is gone.
  input->pointerDown(kInX, kInY);
  frame();
  list = false;
  input->pointerUp(kInX, kInY);
  frame();
  EXPECT_EQ(returns, 0);
  // The release landed where "Play" now stands, in the same rectangle. It must not count as a
  // click there either, or list would be true again.
  EXPECT_FALSE(list);
}

TEST_F(GuiPasses, OverlappingButtonsTheFirstDrawnTakesThePress) {
  std::vector<std::string> clicked;
  drawer("A", [&](Gui& g) {
    if (g.button(kButton, "Under")) clicked.push_back("A.Under");
  });
  drawer("B", [&](Gui& g) {
    if (g.button(kButton, "Under")) clicked.push_back("B.Under");
    if (g.button({120, 110, 50, 20}, "Small")) clicked.push_back("B.Small");
  });
  frame();
  // The point (150, 120) is in all three buttons: "Small" spans x 120 to 170 and y 110 to 130. A's
  // button is drawn first and takes the press, although B's are drawn after it, and the two
  // buttons named "Under" must not be confused by their equal text and rectangle.
  input->click(kInX, kInY);
  frame();
  EXPECT_EQ(clicked, std::vector<std::string>{"A.Under"});
}

TEST_F(GuiPasses, ImageButtonsClickAndRecordTheirTexture) {
  int clicks = 0;
  drawer("Menu", [&](Gui& g) {
    if (g.button(kButton, GuiImage{"playIcon"})) ++clicks;
  });
  frame();
  input->click(kInX, kInY);
  frame();
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(gui().lastRepaint().size(), 1u);
  // Image buttons are recorded under a kind of their own, with the image name in texture.
  EXPECT_EQ(gui().lastRepaint()[0].kind, GuiElementKind::ImageButton);
  EXPECT_EQ(gui().lastRepaint()[0].texture, "playIcon");
}

TEST_F(GuiPasses, TintAppliesToLaterElementsAndResetsEveryPass) {
  float alpha = 0;
  std::vector<Color> atPassStart;
  drawer("Fade", [&](Gui& g) {
    atPassStart.push_back(g.color());
    g.label({0, 0, 10, 10}, "before");
    // Once per pass, as an end-of-level fade eases its alpha.
    alpha += 0.25f;
    g.setColor({1, 1, 1, alpha});
    g.drawTexture({0, 0, static_cast<float>(g.screenWidth()), static_cast<float>(g.screenHeight())},
                  "fade");
    g.setColor({1, 0, 0, 1});
    g.box({0, 0, 5, 5}, "");
  });
  frame();
  // Each pass ends with the colour set to red, so white at the start of the next one shows that
  // the tint does not leak from pass to pass.
  for (const Color& c : atPassStart) EXPECT_EQ(c, Color::white());
  const auto& r = gui().lastRepaint();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].color, Color::white());
  EXPECT_EQ(r[1].color, (Color{1, 1, 1, 0.5f}));  // layout and repaint each eased it
  EXPECT_EQ(r[1].rect, (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(r[2].color, (Color{1, 0, 0, 1}));
}

TEST_F(GuiPasses, RepaintKeepsRectsExactlyWithStyleAndSource) {
  GuiStyle style;
  style.alignment = TextAnchor::MiddleCenter;
  style.fontSize = 20;
  drawer("Menu", [&](Gui& g) {
    // Kept as int on purpose: the divisions below truncate before the cast, as 1280 / 7 = 182,
    // 1280 / 6 = 213, 720 / 3 = 240 and 720 / 8 = 90.
    const int w = g.screenWidth();
    const int h = g.screenHeight();
    g.button({static_cast<float>(w) / 1.7f - static_cast<float>(w / 7), static_cast<float>(h / 3),
              static_cast<float>(w / 6), static_cast<float>(h / 8)},
             "Play", &style);
  });
  auto& child = engine->createObject("Panel", engine->find("Menu"));
  auto* helper = child.addComponent<Drawer>();
  helper->draw = [](Gui& g) { g.label({1, 2, 3, 4}, "hint"); };
  frame();
  const auto& r = gui().lastRepaint();
  ASSERT_EQ(r.size(), 2u);
  // The x is worked out in the same float steps as in the lambda, so it can be compared for
  // equality.
  EXPECT_EQ(r[0].rect, (Rect{1280.0f / 1.7f - 182.0f, 240, 213, 90}));
  ASSERT_TRUE(r[0].style.has_value());
  EXPECT_EQ(*r[0].style, style);
  EXPECT_EQ(r[0].objectPath, "/Menu");
  EXPECT_EQ(r[0].className, "Drawer");
  EXPECT_EQ(r[1].objectPath, "/Menu/Panel");
  // A style is recorded only when the draw call was given one, so the label has an empty optional
  // and not a default style.
  EXPECT_FALSE(r[1].style.has_value());
}

TEST_F(GuiPasses, OutsideAPassNothingDrawsOrClicks) {
  drawer("Menu", [](Gui& g) { g.label({0, 0, 1, 1}, "x"); });
  frame();
  input->click(kInX, kInY);
  frame();
  EXPECT_FALSE(gui().inPass());
  // The frame above had a full click inside kButton. Asking about that place after the frame must
  // not report it.
  EXPECT_FALSE(gui().button(kButton, "Go"));
  gui().label({0, 0, 1, 1}, "stray");
  // Still one element: the stray label was not added to what the last repaint recorded.
  ASSERT_EQ(gui().lastRepaint().size(), 1u);
  EXPECT_EQ(gui().lastRepaint()[0].text, "x");
}

TEST_F(GuiPasses, InactiveComponentsDoNotDraw) {
  Drawer& d = drawer("Menu", [](Gui& g) { g.label({0, 0, 1, 1}, "x"); });
  frame();
  EXPECT_EQ(gui().lastRepaint().size(), 1u);
  d.gameObject().setActive(false);
  frame();
  // The list is rebuilt by every frame, even when nothing draws. The label from the earlier frame
  // must not linger.
  EXPECT_TRUE(gui().lastRepaint().empty());
}

TEST(GuiStyleRecord, ReadsFromLevelValuesByName) {
  const TypeInfo& t = FieldTraits<GuiStyle>::info();
  EXPECT_EQ(t.name, "GuiStyle");
  ValueRecord v;
  v.emplace_back("alignment", Value("MiddleCenter"));
  v.emplace_back("fontSize", Value(18));
  v.emplace_back("fontStyle", Value("BoldAndItalic"));
  v.emplace_back("normalTextColor", Value(Color{0, 0, 0, 0}));
  GuiStyle s;
  // Fields are matched by name and enums are given by the names of their values. wordWrap has no
  // entry in the record, so it keeps the default it had in s.
  FieldTraits<GuiStyle>::from(Value(v), s);
  EXPECT_EQ(s.alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(s.fontSize, 18);
  EXPECT_EQ(s.fontStyle, FontStyle::BoldAndItalic);
  EXPECT_EQ(s.normalTextColor, (Color{0, 0, 0, 0}));
  EXPECT_FALSE(s.wordWrap);
  // Writing goes the same way back: the enum becomes its name again, not a number.
  EXPECT_EQ(FieldTraits<GuiStyle>::to(s).field("alignment")->as<std::string>(), "MiddleCenter");
}

}  // namespace
