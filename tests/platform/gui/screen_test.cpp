// What the script runner sees and does: the screen as text, clicks on buttons by their
// text, and the level-editor debug shapes.

#include <gtest/gtest.h>

#include "gui_fixture.h"

using namespace platform;
using namespace gui_testing;

namespace {

class Screen : public GuiFixture {
 protected:
  // A main screen whose "Play" leads to a level list, with a fading overlay and a
  // retained score text.
  void buildMenu() {
    style.alignment = TextAnchor::MiddleCenter;
    style.fontSize = 20;
    // Captures this, so each pass reads the current list and style. A test can switch the screen
    // by changing list between frames.
    drawer("Menu", [this](Gui& g) {
      const int w = g.screenWidth();
      const int h = g.screenHeight();
      if (!list) {
        if (g.button(
                {static_cast<float>(w) / 1.7f - static_cast<float>(w / 7),
                 static_cast<float>(h / 3), static_cast<float>(w / 6), static_cast<float>(h / 8)},
                "Play", &style))
          list = true;
      } else {
        g.box({10, static_cast<float>(h / 6), static_cast<float>(w - 20),
               static_cast<float>(h - 130)},
              "", &style);
        g.button({5, 5, 50, 20}, GuiImage{"backArrow"});
      }
      // Set after the buttons and the box, so the half-transparent tint applies to the texture
      // alone.
      g.setColor({1, 1, 1, 0.5f});
      // The quotes in the name are there to show that the description escapes them.
      g.drawTexture({0, 0, static_cast<float>(w), static_cast<float>(h)}, "fade \"soft\"");
    });
    auto* score =
        engine->createObject("Score", &engine->createObject("Canvas")).addComponent<UiText>();
    score->text = "Collected 1/4";
    score->rect = {12, 600, 300, 40};
  }

  // A member rather than a local of buildMenu, because the lambda passes its address in every
  // later frame.
  GuiStyle style;
  bool list = false;
};

TEST_F(Screen, DescribesTheLastRepaintLineByLine) {
  buildMenu();
  frame();
  // Immediate elements come first, then the retained ones with their object path. The button's x
  // is 1280 / 1.7 - 182 = 570.94. Its line has no tint, as it was drawn in the default white.
  EXPECT_EQ(system->describeScreen(),
            "screen 1280x720\n"
            "gui button (570.94, 240.00, 213.00, 90.00) \"Play\" style(MiddleCenter size 20)\n"
            "gui texture (0.00, 0.00, 1280.00, 720.00) texture \"fade \\\"soft\\\"\" tint "
            "rgba(1.00, 1.00, 1.00, 0.50)\n"
            "ui text (12.00, 600.00, 300.00, 40.00) \"Collected 1/4\" color rgba(0.00, 0.00, "
            "0.00, 1.00) at /Canvas/Score\n");
}

TEST_F(Screen, SameRunSameDescription) {
  auto run = [this] {
    restart();
    // list belongs to the fixture and not to the engine, so restart() leaves it alone. Without
    // this reset the second run would open on the level list and find no "Play" to click.
    list = false;
    buildMenu();
    frame();
    std::string out = system->describeScreen();
    EXPECT_TRUE(system->clickGuiButton("Play"));
    frame();
    frame();
    return out + system->describeScreen();
  };
  const std::string first = run();
  EXPECT_EQ(first, run());
  // From the box in buildMenu: y is 720 / 6 = 120, the width 1280 - 20 = 1260 and the height 720 -
  // 130 = 590.
  EXPECT_NE(first.find("gui box (10.00, 120.00, 1260.00, 590.00) \"\""), std::string::npos);
  EXPECT_NE(first.find("gui imagebutton (5.00, 5.00, 50.00, 20.00) texture \"backArrow\""),
            std::string::npos);
}

TEST_F(Screen, ClickGuiButtonPressesAtTheCentreOnTheNextFrame) {
  buildMenu();
  frame();
  std::string error;
  ASSERT_TRUE(system->clickGuiButton("Play", &error)) << error;
  EXPECT_FALSE(list);  // queued, not yet seen
  frame();
  EXPECT_TRUE(list);

  // The click already switched the screen before that frame's repaint, so the level list is what
  // was last drawn and "Play" is no longer found.
  EXPECT_FALSE(system->clickGuiButton("Play", &error));
  EXPECT_EQ(error, "no button \"Play\" on the screen");
}

TEST_F(Screen, ClickGuiButtonReachesRetainedButtonsByTheirLabel) {
  auto* t = engine->createObject("Settings").addComponent<Target>();
  auto* b = engine->createObject("Resume").addComponent<UiButton>();
  b->rect = {400, 300, 100, 40};
  b->onClick.add({t->object(), "Target", "Ping", "", false});
  // UiButton gets no text of its own here; the name to click by comes from the text on its child
  // object.
  engine->createObject("Label", &b->gameObject()).addComponent<UiText>()->text = "Resume";
  frame();
  std::string error;
  ASSERT_TRUE(system->clickGuiButton("Resume", &error)) << error;
  frame();
  EXPECT_EQ(t->calls, std::vector<std::string>{"Ping"});
}

TEST_F(Screen, ClickGuiButtonNeedsAnInputSourceThatTakesScriptedInput) {
  class Fixed : public InputSource {
    // Implements nothing but poll, so there is no way to queue a click through it and the call has
    // to fail with a message.
    void poll(std::uint64_t, double, InputChanges&) override {}
  };
  buildMenu();
  frame();
  engine->input().setSource(std::make_shared<Fixed>());
  std::string error;
  EXPECT_FALSE(system->clickGuiButton("Play", &error));
  EXPECT_EQ(error, "the input source does not take scripted clicks");

  // Without a source the GUI installs a scripted one.
  engine->input().setSource(nullptr);
  // No frame has run since the failed attempt, so "Play" is still on the last drawn screen and can
  // be found.
  EXPECT_TRUE(system->clickGuiButton("Play", &error));
  frame();
  EXPECT_TRUE(list);
}

TEST_F(Screen, DebugShapesAreKeptOnlyWhenOnAndOnlyForTheirFrame) {
  DebugDraw& d = debugDraw(*engine);
  EXPECT_FALSE(d.enabled());
  frame();
  d.wireBox({0, 1, 0}, {2, 2, 2}, Color::black());
  d.line({0, 0, 0}, {1, 0, 0});
  // Shapes sent while drawing is off are dropped, not held back until it is turned on.
  EXPECT_TRUE(d.shapes().empty());

  d.setEnabled(true);
  d.wireBox({0, 1, 0}, {2, 2, 2}, Color::black());
  d.sphere({1, 2, 3}, 0.5f);
  d.wireSphere({1, 2, 3}, 1.5f, {1, 0, 0, 1});
  d.line({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(d.shapes().size(), 4u);
  EXPECT_EQ(d.shapes()[0].kind, DebugShapeKind::WireBox);
  // b has a meaning that depends on the kind: the size for a wire box, the second end point for a
  // line.
  EXPECT_EQ(d.shapes()[0].b, (Vec3{2, 2, 2}));
  EXPECT_EQ(d.shapes()[2].radius, 1.5f);
  EXPECT_EQ(d.shapes()[3].b, (Vec3{1, 0, 0}));
  frame();
  EXPECT_TRUE(d.shapes().empty());
}

TEST(GuiInstall, GameCodeReachesItOnlyWhenInstalled) {
  Engine e;
  // Asking for the GUI of an engine without one throws; it does not install one on demand.
  EXPECT_THROW(gui(e), std::logic_error);
  GuiSystem& s = installGui(e, 800, 480);
  // A second install returns the same system and only takes over the new screen size, so
  // references from the first stay usable.
  EXPECT_EQ(&installGui(e, 1024, 600), &s);
  EXPECT_EQ(gui(e).screenWidth(), 1024);
  EXPECT_EQ(gui(e).screenHeight(), 600);
}

}  // namespace
