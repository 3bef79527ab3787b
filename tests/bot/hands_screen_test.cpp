// The bot's hands and eyes on a real engine: what it holds, taps, swipes and clicks is what
// the frame reads, and what it reads off the screen is what a click there reaches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bot/hands.h"
#include "bot/screen.h"
#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/services/consent_dialog.h"
#include "platform/ui/ui.h"

namespace bot {
namespace {

using platform::Engine;

// Connects Hands to a real Engine and checks both directions: what the hands do appears in the
// engine's Input after the next frame, and the click points that readScreen finds reach their
// buttons when given back to the hands. The fixture builds the engine with its own registry and
// installs the hands as input source. Clicks are proved by two components: Pressed records calls
// that arrive through a button's onClick binding, and Menu counts clicks on a button it draws
// itself. Input given to the hands is read by the engine in frame(), so each check follows one.
class Pressed final : public platform::Component {
 public:
  std::vector<std::string> calls;
  static void describe(platform::ClassBuilder<Pressed>& c) { c.op("Ping", &Pressed::ping); }
  void ping() { calls.push_back("Ping"); }
};

// Draws one immediate-mode button and notes its clicks.
class Menu final : public platform::Component {
 public:
  int clicks = 0;
  static void describe(platform::ClassBuilder<Menu>&) {}
  void onGui() override {
    if (platform::gui(engine()).button({100, 100, 200, 50}, "Play")) ++clicks;
  }
};

class HandsAndScreen : public ::testing::Test {
 protected:
  HandsAndScreen() {
    // The classes are registered under names because the binding made in button() refers to
    // "Pressed" and "Ping" as strings.
    platform::registerUiClasses(registry);
    registry.add<Pressed>("Pressed");
    registry.add<Menu>("Menu");
    platform::EngineConfig config;
    config.registry = &registry;
    engine = std::make_unique<Engine>(std::move(config));
    platform::installGui(*engine);
    engine->input().setSource(hands);
  }
  void frame() { engine->runFrame(1.0 / 60); }
  // Set pressed before calling this, since its object is the target of the binding. The text on
  // the same object gives the button the label that find() looks for.
  platform::UiButton& button(const std::string& name, platform::UiRect rect) {
    platform::GameObject& o = engine->createObject(name, canvas());
    auto* b = o.addComponent<platform::UiButton>();
    b->rect = rect;
    b->onClick.add({pressed->object(), "Pressed", "Ping", "", false});
    o.addComponent<platform::UiText>()->text = name;
    return *b;
  }
  // Created on first use and then shared, so buttons and panels lie under one parent and their
  // order of creation decides what covers what.
  platform::GameObject* canvas() {
    if (!canvas_) canvas_ = &engine->createObject("Canvas");
    return canvas_;
  }
  // Returns the first match, or null if there is none. The pointer leads into s.buttons, so it is
  // good only as long as that Screen lives.
  const ScreenButton* find(const Screen& s, const std::string& label) {
    for (const ScreenButton& b : s.buttons)
      if (b.label == label) return &b;
    return nullptr;
  }

  // Declared before the engine, which is given its address: members are destroyed in reverse
  // order, so the registry outlives the engine.
  platform::ClassRegistry registry;
  std::unique_ptr<Engine> engine;
  std::shared_ptr<Hands> hands = std::make_shared<Hands>();
  Pressed* pressed = nullptr;
  platform::GameObject* canvas_ = nullptr;
};

TEST_F(HandsAndScreen, ButtonsStayDownUntilLetGoAndEachPressCounts) {
  const platform::Input& in = engine->input();
  hands->hold(kit::kUseButton, true);
  hands->hold(kit::kUseButton, true);  // already down: nothing new
  frame();
  EXPECT_TRUE(in.buttonDown(kit::kUseButton));
  EXPECT_TRUE(in.buttonHeld(kit::kUseButton));
  // No new call to the hands: the button is still held, but buttonDown holds only for the frame in
  // which the press began.
  frame();
  EXPECT_FALSE(in.buttonDown(kit::kUseButton));
  EXPECT_TRUE(in.buttonHeld(kit::kUseButton));
  hands->hold(kit::kUseButton, false);
  frame();
  EXPECT_TRUE(in.buttonUp(kit::kUseButton));
  EXPECT_FALSE(in.buttonHeld(kit::kUseButton));
  hands->tap("Escape");
  hands->hold(kit::kFireButton, true);
  hands->letGoOfEverything();  // pressed and let go before the frame: a press all the same
  frame();
  EXPECT_TRUE(in.keyDown("Escape"));
  EXPECT_TRUE(in.buttonDown(kit::kFireButton));
  EXPECT_FALSE(in.buttonHeld(kit::kFireButton));
  // Use was asked for twice but went down once, so it counts as one press.
  EXPECT_EQ(hands->inputsUsed(), 3u) << "Use, Escape, Fire";
}

TEST_F(HandsAndScreen, TheStickStaysAndASwipeLastsOneFrame) {
  const platform::Input& in = engine->input();
  hands->move(0.5f, 2.0f);
  hands->look(12, -3);
  frame();
  EXPECT_EQ(in.axis(kit::kMoveXAxis), 0.5f);
  EXPECT_EQ(in.axis(kit::kMoveYAxis), 1.0f) << "clamped to the stick's range";
  EXPECT_EQ(in.axis(kit::kLookXAxis), 12.0f);
  EXPECT_EQ(in.axis(kit::kLookYAxis), -3.0f);
  // A second frame without new input separates the two: the stick keeps its position, the swipe
  // falls back to zero.
  frame();
  EXPECT_EQ(in.axis(kit::kMoveYAxis), 1.0f);
  EXPECT_EQ(in.axis(kit::kLookXAxis), 0.0f) << "the swipe is over";
  EXPECT_EQ(in.axis(kit::kLookYAxis), 0.0f);
  EXPECT_EQ(hands->inputsUsed(), 0u) << "the stick and the swipe are not presses";
}

TEST_F(HandsAndScreen, WhatTheScreenShowsIsWhatAClickReaches) {
  pressed = engine->createObject("Target").addComponent<Pressed>();
  button("Play", {100, 300, 200, 60});
  button("Locked", {100, 400, 200, 60}).interactable = false;
  // A panel over the middle of "Covered" leaves only its left part to press; "Buried" has a
  // panel over all of it.
  button("Covered", {400, 300, 200, 60});
  button("Buried", {400, 400, 200, 60});
  // Created after the buttons under the same canvas, so its images lie on top of them.
  platform::GameObject& panels = engine->createObject("Panels", canvas());
  auto* middle = engine->createObject("Middle", &panels).addComponent<platform::UiImage>();
  // The panel spans x 450 to 650 and y 290 to 370. "Covered" spans x 400 to 600 and y 300 to 360,
  // so only x 400 to 450 stays free.
  middle->rect = {450, 290, 200, 80};
  auto* all = engine->createObject("All", &panels).addComponent<platform::UiImage>();
  // Spans x 390 to 610 and y 390 to 470, which encloses "Buried" at x 400 to 600 and y 400 to 460.
  all->rect = {390, 390, 220, 80};
  frame();

  Screen screen = readScreen(*engine);
  const ScreenButton* play = find(screen, "Play");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->kind, ScreenButton::Kind::Ui);
  EXPECT_EQ(play->objectPath, "/Canvas/Play");
  ASSERT_TRUE(play->clickPoint);
  // An uncovered button is clicked at its centre: 100 + 200 / 2 = 200 across and 300 + 60 / 2 =
  // 330 down.
  EXPECT_EQ(play->clickPoint->x, 200);
  EXPECT_EQ(play->clickPoint->y, 330);
  ASSERT_EQ(play->bindings.size(), 1u);
  EXPECT_EQ(play->bindings[0].operation, "Ping");
  EXPECT_FALSE(find(screen, "Locked")->interactable);
  const ScreenButton* covered = find(screen, "Covered");
  ASSERT_TRUE(covered->clickPoint);
  EXPECT_LT(covered->clickPoint->x, 450) << "left of the panel";
  // A fully covered button is still listed, but without a click point, so test clickPoint before
  // using it.
  EXPECT_FALSE(find(screen, "Buried")->clickPoint);
  EXPECT_TRUE(screen.shows("Play"));

  hands->click(covered->clickPoint->x, covered->clickPoint->y);
  frame();
  EXPECT_EQ(pressed->calls.size(), 1u) << "the click reached the covered button";
  hands->click(play->clickPoint->x, play->clickPoint->y);
  frame();
  // All buttons are bound to the same Pressed, so its list grows by one with every click that
  // lands.
  EXPECT_EQ(pressed->calls.size(), 2u);
  EXPECT_EQ(hands->inputsUsed(), 2u);
}

TEST_F(HandsAndScreen, ImmediateModeButtonsAndTheTermsDialogAreSeenToo) {
  Menu* menu = engine->createObject("Menu").addComponent<Menu>();
  platform::installConsentDialog(*engine);
  platform::consentDialog(*engine).show("https://t", "https://p", [] {});
  frame();
  Screen screen = readScreen(*engine);
  EXPECT_TRUE(screen.termsDialogOpen);
  const ScreenButton* play = find(screen, "Play");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->kind, ScreenButton::Kind::Gui);
  // An immediate-mode button has no object of its own; the path is that of the object whose onGui
  // drew it.
  EXPECT_EQ(play->objectPath, "/Menu");
  ASSERT_TRUE(play->clickPoint);
  hands->click(play->clickPoint->x, play->clickPoint->y);
  frame();
  // The click lands although the terms dialog is open at the same time.
  EXPECT_EQ(menu->clicks, 1);
}

}  // namespace
}  // namespace bot
