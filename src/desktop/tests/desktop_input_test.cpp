// Keyboard and mouse events of the window as the game's touch input sees them, without a
// window: events are made by hand and the engine runs the frame that reads them.

#include "desktop/desktop_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/ui/ui.h"

namespace desktop {
namespace {

using platform::PointerEvent;

SDL_Event key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event mouse(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

struct InputFixture : ::testing::Test {
  platform::Engine engine;
  platform::GuiSystem& gui = platform::installGui(engine, 1280, 720);
  DesktopInput input{engine};
  // The window is half the GUI's size.
  GuiScale scale{1280, 720, 640, 360};

  InputFixture() {
    platform::GameObject& o = engine.createObject("Play");
    o.addComponent<platform::UiButton>()->rect = {100, 100, 200, 60};
    frame();  // the button is on screen from now on
  }
  void send(const SDL_Event& e) { input.handle(e, scale); }
  void frame() {
    input.beforeFrame(1.0f / 60);
    engine.runFrame(1.0 / 60);
  }
};

TEST_F(InputFixture, ButtonsHeldAcrossFramesUntilReleased) {
  send(key(SDL_KEYDOWN, SDLK_e));
  frame();
  EXPECT_TRUE(engine.input().buttonDown("Use"));
  // The right mouse button holds it too: releasing E alone keeps it held.
  send(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
  send(key(SDL_KEYUP, SDLK_e));
  frame();
  EXPECT_TRUE(engine.input().buttonHeld("Use"));
  EXPECT_FALSE(engine.input().buttonUp("Use"));
  send(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10));
  frame();
  EXPECT_TRUE(engine.input().buttonUp("Use"));

  // A left press away from the GUI fires, and is a pointer press at GUI pixels.
  send(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 300));
  frame();
  EXPECT_TRUE(engine.input().buttonDown("Fire"));
  ASSERT_EQ(engine.input().pointerEvents().size(), 1u);
  EXPECT_EQ(engine.input().pointerEvents()[0].kind, PointerEvent::Kind::Down);
  EXPECT_FLOAT_EQ(engine.input().pointerEvents()[0].x, 1000);
  EXPECT_FLOAT_EQ(engine.input().pointerEvents()[0].y, 600);
  send(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, 300));
  frame();
  EXPECT_TRUE(engine.input().buttonUp("Fire"));
}

TEST_F(InputFixture, AClickOnAControlIsTheGuisAlone) {
  // (100, 70) in the window is (200, 140) in the GUI: on the button.
  send(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 70));
  send(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 70));
  frame();
  EXPECT_FALSE(engine.input().buttonHeld("Fire"));
  EXPECT_FALSE(engine.input().buttonDown("Fire"));
  ASSERT_EQ(engine.input().pointerEvents().size(), 2u);
  EXPECT_EQ(engine.input().pointerEvents()[1].kind, PointerEvent::Kind::Up);
  EXPECT_FLOAT_EQ(engine.input().pointerEvents()[1].x, 200);
}

TEST_F(InputFixture, KeysTapOnceAndTheWheelSettlesBack) {
  SDL_Event repeat = key(SDL_KEYDOWN, SDLK_p);
  repeat.key.repeat = 1;
  send(key(SDL_KEYDOWN, SDLK_p));
  send(repeat);  // a held key's repeats are not new taps
  send(key(SDL_KEYDOWN, SDLK_ESCAPE));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  send(wheel);
  frame();
  EXPECT_TRUE(engine.input().keyDown("P"));
  EXPECT_TRUE(engine.input().keyDown("Escape"));
  EXPECT_FALSE(engine.input().keyDown("Tab"));
  EXPECT_FLOAT_EQ(engine.input().axis("Mouse Scroll Wheel"), 0.2f);
  EXPECT_EQ(gui.passesLastFrame(), 4);  // layout, P, Escape, repaint
  frame();
  EXPECT_FALSE(engine.input().keyDown("P"));
  EXPECT_FLOAT_EQ(engine.input().axis("Mouse Scroll Wheel"), 0);

  send(key(SDL_KEYDOWN, SDLK_F3));
  EXPECT_TRUE(input.debugToggled());
  EXPECT_FALSE(input.debugToggled());
  SDL_Event close{};
  close.type = SDL_QUIT;
  send(close);
  EXPECT_TRUE(input.quit());
}

}  // namespace
}  // namespace desktop
