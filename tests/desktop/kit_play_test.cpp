// The window plays a level through the shooter kit: the captured mouse turns the kit's view
// and the keys walk the kit's player, with nothing of the window's own moving it; a level
// whose player has no motor is left as it stands.

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/platform_setup.h"
#include "desktop/desktop_input.h"
#include "front/camera_choice.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"

namespace desktop {
namespace {

// The shell passes its events to the presentation's input.
using namespace front;

SDL_Event event(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event keyW(bool down) {
  SDL_Event e = event(down ? SDL_KEYDOWN : SDL_KEYUP);
  e.key.keysym.sym = SDLK_w;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  return e;
}

struct KitPlayFixture : ::testing::Test {
  platform::Engine engine;
  DesktopInput input{engine};
  WindowView view{640, 360, GuiScale{1280, 720, 640, 360}, {}};

  void load(const std::string& scene) {
    auto& registry = platform::ClassRegistry::instance();
    app::registerAllClasses(registry);
    platform::level::LevelError error;
    auto folder =
        platform::level::ContentFolder::open(std::string(MISSIONS_SOURCE_DIR) + "/content", &error);
    ASSERT_TRUE(folder) << error.toString();
    engine.setSceneSource(
        std::make_shared<platform::level::ContentScenes>(std::move(*folder), registry));
    app::installPlatform(engine, {1280, 720});
    std::string why;
    ASSERT_TRUE(engine.loadSceneNow(scene, &why)) << why;
    frames(1);
    ASSERT_TRUE(input.playing());
  }
  void send(SDL_Event e) { input.handle(e, view); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      input.beforeFrame(1.0f / 60);
      engine.runFrame(1.0 / 60);
      input.afterFrame();
    }
  }
  // A click on the view takes the mouse for play, as in the window.
  void capture() {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = event(type);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 320;
      e.button.y = 100;
      send(e);
    }
    frames(1);
    ASSERT_TRUE(input.wantsCapture());
  }
};

TEST_F(KitPlayFixture, TheMouseTurnsTheKitsViewAndTheKeysWalkItsPlayer) {
  load("kit");
  platform::GameObject* player = findMovablePlayer(engine);
  ASSERT_NE(player, nullptr);
  capture();
  // 600 pixels to the left at 0.15 degrees a pixel: a quarter turn, from +z to -x.
  SDL_Event turn = event(SDL_MOUSEMOTION);
  turn.motion.x = 320;
  turn.motion.y = 100;
  turn.motion.xrel = -600;
  send(turn);
  frames(2);
  EXPECT_NEAR(player->forward().x, -1, 1e-3f);

  // A second of W: 4 m/s once the body has sped up at 30 m/s², 3.73 m in all.
  send(keyW(true));
  frames(60);
  send(keyW(false));
  EXPECT_NEAR(player->position().x, -3.73f, 0.1f);
  EXPECT_NEAR(player->position().z, 0, 0.05f);
  EXPECT_NEAR(player->position().y, 0, 0.05f) << "on the floor";
}

TEST_F(KitPlayFixture, APlayerWithoutTheKitsMotorIsLeftWhereItStands) {
  load("keys");
  ASSERT_EQ(findMovablePlayer(engine), nullptr);
  platform::GameObject* player = findPlayer(engine);
  ASSERT_NE(player, nullptr);
  const platform::Vec3 start = player->position();
  send(keyW(true));
  frames(30);
  EXPECT_FLOAT_EQ(platform::distance(player->position(), start), 0);
}

}  // namespace
}  // namespace desktop
