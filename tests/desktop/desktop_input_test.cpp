// Keyboard, mouse and touch events of the window as the game's touch input sees them,
// without a window: events are made by hand and the engine runs the frame that reads them.

#include "desktop/desktop_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "front/overlay_layout.h"
#include "front/touch_controls.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"
#include "platform/ui/ui.h"

namespace desktop {
namespace {

// The shell passes its events to the presentation's input.
using namespace front;

using platform::PointerEvent;

SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode code = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event mouse(Uint32 type, Uint8 button, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = static_cast<int>(x);
  e.button.y = static_cast<int>(y);
  return e;
}

SDL_Event motion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// The window is 640x360; fingers come normalised to it.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x / 640;
  e.tfinger.y = y / 360;
  return e;
}

struct InputFixture : ::testing::Test {
  platform::Engine engine;
  platform::GuiSystem& gui = platform::installGui(engine, 1280, 720);
  platform::AdsService& ads = platform::installAds(engine);
  platform::ConsentDialogService& consent = platform::installConsentDialog(engine);
  DesktopInput input{engine};
  // The window is half the GUI's size.
  WindowView view{640, 360, GuiScale{1280, 720, 640, 360}, {}};
  TouchLayout touch = TouchLayout::forWindow(640, 360);

  InputFixture() {
    platform::GameObject& o = engine.createObject("Play");
    o.addComponent<platform::UiButton>()->rect = {100, 100, 200, 60};
    frame();  // the button is on screen from now on
  }
  void send(const SDL_Event& e) { input.handle(e, view); }
  void click(float x, float y) {
    send(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y));
    send(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y));
  }
  void frame() {
    input.beforeFrame(1.0f / 60);
    engine.runFrame(1.0 / 60);
    input.afterFrame();
  }
  void addPlayer() {
    engine.createObject("Hero").setTag("Player");
    ASSERT_TRUE(input.playing());
  }
  const platform::Input& game() { return engine.input(); }
};

TEST_F(InputFixture, AButtonStaysHeldUntilItsLastHolderLetsGo) {
  addPlayer();
  send(key(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E));
  frame();
  EXPECT_TRUE(game().buttonDown("Use"));
  // The on-screen Use under a finger holds it too: letting go of E keeps it held.
  const TouchButtonSpot use = touch.buttons[1];
  ASSERT_EQ(use.button, "Use");
  send(finger(SDL_FINGERDOWN, 7, use.centre.x, use.centre.y));
  send(key(SDL_KEYUP, SDLK_e, SDL_SCANCODE_E));
  frame();
  EXPECT_TRUE(game().buttonHeld("Use"));
  EXPECT_FALSE(game().buttonUp("Use"));
  EXPECT_TRUE(input.held("Use"));
  send(finger(SDL_FINGERUP, 7, use.centre.x, use.centre.y));
  frame();
  EXPECT_TRUE(game().buttonUp("Use"));

  // Keys of the other named buttons, and the right and middle mouse buttons.
  const struct {
    SDL_Scancode code;
    const char* button;
  } keys[] = {{SDL_SCANCODE_SPACE, "Jump"},   {SDL_SCANCODE_C, "Crouch"},
              {SDL_SCANCODE_Z, "Prone"},      {SDL_SCANCODE_LSHIFT, "Sprint"},
              {SDL_SCANCODE_Q, "LeanLeft"},   {SDL_SCANCODE_T, "LeanRight"},
              {SDL_SCANCODE_V, "Camera"},     {SDL_SCANCODE_G, "Grenade"},
              {SDL_SCANCODE_F, "Melee"},      {SDL_SCANCODE_R, "Reload"},
              {SDL_SCANCODE_1, "NextWeapon"}, {SDL_SCANCODE_B, "Order"}};
  for (const auto& k : keys) {
    send(key(SDL_KEYDOWN, SDLK_UNKNOWN, k.code));
    frame();
    EXPECT_TRUE(game().buttonDown(k.button)) << k.button;
    send(key(SDL_KEYUP, SDLK_UNKNOWN, k.code));
    frame();
    EXPECT_TRUE(game().buttonUp(k.button)) << k.button;
  }
  send(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
  send(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10));
  frame();
  EXPECT_TRUE(game().buttonDown("Aim"));
  EXPECT_TRUE(game().buttonDown("Camera"));

  // Leaving the window lets go of everything.
  SDL_Event away{};
  away.type = SDL_WINDOWEVENT;
  away.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  send(away);
  frame();
  EXPECT_TRUE(game().buttonUp("Aim"));
  EXPECT_TRUE(game().buttonUp("Camera"));
}

TEST_F(InputFixture, AClickInAMenuIsAPointerPressAtGuiPixels) {
  // (100, 70) in the window is (200, 140) in the GUI: on the button.
  click(100, 70);
  // Off any control it still reaches the GUI, and fires nothing.
  click(500, 300);
  frame();
  EXPECT_FALSE(game().buttonDown("Fire"));
  const auto& events = game().pointerEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
  EXPECT_FLOAT_EQ(events[0].x, 200);
  EXPECT_FLOAT_EQ(events[0].y, 140);
  EXPECT_EQ(events[1].kind, PointerEvent::Kind::Up);
  EXPECT_FLOAT_EQ(events[3].x, 1000);
  EXPECT_FALSE(game().cursorLocked());
}

TEST_F(InputFixture, KeysTapOnceTheWheelTurnsForAFrameAndWindowKeysToggle) {
  SDL_Event repeat = key(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P);
  repeat.key.repeat = 1;
  send(key(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P));
  send(repeat);  // a held key's repeats are not new taps
  send(key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  send(wheel);
  frame();
  EXPECT_TRUE(game().keyDown("P"));
  EXPECT_TRUE(game().keyDown("Escape"));
  EXPECT_FALSE(game().keyDown("Tab"));
  EXPECT_FLOAT_EQ(game().axis("Mouse Scroll Wheel"), 0.2f);
  EXPECT_EQ(gui.passesLastFrame(), 4);  // layout, P, Escape, repaint
  frame();
  EXPECT_FALSE(game().keyDown("P"));
  EXPECT_FLOAT_EQ(game().axis("Mouse Scroll Wheel"), 0);

  for (const auto& [sym, which] :
       {std::pair{SDL_SCANCODE_F1, WindowKey::Help}, std::pair{SDL_SCANCODE_F3, WindowKey::Stats},
        std::pair{SDL_SCANCODE_F4, WindowKey::DebugShapes}}) {
    send(key(SDL_KEYDOWN, SDLK_UNKNOWN, sym));
    EXPECT_TRUE(input.toggled(which));
    EXPECT_FALSE(input.toggled(which));
  }
  SDL_Event close{};
  close.type = SDL_QUIT;
  send(close);
  EXPECT_TRUE(input.quit());
}

TEST_F(InputFixture, KeysAndTheStickMoveLookingTurnsForOneFrame) {
  addPlayer();
  send(key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W));
  send(key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A));
  frame();
  EXPECT_FLOAT_EQ(game().axis("Vertical"), 1);
  EXPECT_FLOAT_EQ(game().axis("Horizontal"), -1);
  // The stick pushed half right: with A held the two meet at -0.5.
  const Vec2 c = touch.stickCentre;
  send(finger(SDL_FINGERDOWN, 3, c.x, c.y));
  send(finger(SDL_FINGERMOTION, 3, c.x + touch.stickRadius * 0.5f, c.y));
  send(key(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W));
  frame();
  EXPECT_FLOAT_EQ(game().axis("Vertical"), 0);
  EXPECT_FLOAT_EQ(game().axis("Horizontal"), -0.5f);
  ASSERT_TRUE(input.stickKnob());
  EXPECT_FLOAT_EQ(input.stickKnob()->x, c.x + touch.stickRadius * 0.5f);
  send(finger(SDL_FINGERUP, 3, c.x, c.y));
  send(key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A));
  frame();
  EXPECT_FLOAT_EQ(game().axis("Horizontal"), 0);
  EXPECT_FALSE(input.stickKnob());

  // A finger dragged over the view looks round: right and up are positive, a quarter degree
  // a pixel, for the frame of the drag only.
  send(finger(SDL_FINGERDOWN, 4, 320, 100));
  send(finger(SDL_FINGERMOTION, 4, 340, 80));
  frame();
  EXPECT_FLOAT_EQ(game().axis("Look X"), 5);
  EXPECT_FLOAT_EQ(game().axis("Look Y"), 5);
  frame();
  EXPECT_FLOAT_EQ(game().axis("Look X"), 0);
  EXPECT_FLOAT_EQ(game().axis("Look Y"), 0);
  EXPECT_FALSE(game().cursorLocked()) << "a touch does not take the mouse";
}

TEST_F(InputFixture, AClickOnALevelsViewCapturesTheMouseAndAnUnansweredEscapeFreesIt) {
  addPlayer();
  click(320, 100);
  frame();
  EXPECT_TRUE(game().cursorLocked());
  EXPECT_FALSE(game().cursorVisible());
  EXPECT_TRUE(input.wantsCapture());
  EXPECT_FALSE(game().buttonDown("Fire")) << "the click that captures does not fire";
  EXPECT_TRUE(game().pointerEvents().empty());

  // Captured, the mouse looks (0.15 degrees a pixel) and its left button fires.
  send(motion(320, 100, 100, -20));
  send(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 100));
  frame();
  EXPECT_FLOAT_EQ(game().axis("Look X"), 15);
  EXPECT_FLOAT_EQ(game().axis("Look Y"), 3);
  EXPECT_TRUE(game().buttonDown("Fire"));
  send(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 100));
  frame();
  EXPECT_TRUE(game().buttonUp("Fire"));

  // A paused game keeps its lock but gets the cursor back.
  engine.setTimeScale(0);
  EXPECT_TRUE(game().cursorLocked());
  EXPECT_FALSE(input.wantsCapture());
  engine.setTimeScale(1);
  EXPECT_TRUE(input.wantsCapture());
  // Nothing in this level answers Escape with a pause: the window frees the mouse.
  send(key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
  frame();
  EXPECT_TRUE(game().keyDown("Escape"));
  EXPECT_FALSE(game().cursorLocked());
  EXPECT_FALSE(input.wantsCapture());
}

TEST_F(InputFixture, TheConsentDialogTakesEveryPressAndItsAcceptButtonAccepts) {
  bool closed = false;
  consent.show("https://example.org/terms", "https://example.org/privacy", [&] { closed = true; });
  const ConsentLayout l = ConsentLayout::forWindow(640, 360);
  // The GUI's button under the dialog gets nothing, nor does a key.
  click(100, 70);
  send(key(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P));
  // A press that starts on Accept and ends off it does nothing.
  send(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, l.accept.x + 5, l.accept.y + 5));
  EXPECT_EQ(input.pressedOverlay(), "accept");
  send(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 5));
  frame();
  EXPECT_TRUE(game().pointerEvents().empty());
  EXPECT_FALSE(game().keyDown("P"));
  EXPECT_TRUE(consent.dialog());
  // A tap on it accepts; the game hears at the end of the next frame.
  send(finger(SDL_FINGERDOWN, 1, l.accept.x + 5, l.accept.y + 5));
  send(finger(SDL_FINGERUP, 1, l.accept.x + 5, l.accept.y + 5));
  EXPECT_FALSE(consent.dialog());
  EXPECT_FALSE(closed);
  frame();
  EXPECT_TRUE(closed);
}

TEST_F(InputFixture, TheAdsCloseButtonClosesTheAdOnScreen) {
  ads.initialize();
  ads.showInterstitial();
  ASSERT_TRUE(ads.onScreen());
  EXPECT_TRUE(input.overlayUp());
  const AdLayout l = AdLayout::forWindow(640, 360);
  click(l.panel.x + 20, l.panel.y + l.panel.height - 20);  // on the ad, not its button
  frame();
  EXPECT_TRUE(ads.onScreen());
  click(l.close.x + l.close.width / 2, l.close.y + l.close.height / 2);
  frame();
  EXPECT_FALSE(ads.onScreen());
  EXPECT_FALSE(input.overlayUp());
}

}  // namespace
}  // namespace desktop
