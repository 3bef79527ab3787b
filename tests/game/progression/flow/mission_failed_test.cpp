// The mission-failed screen: inert until switched on, then freezing the game every frame.

#include "game/progression/flow/mission_failed.h"

#include "flow_fixture.h"

namespace {

using flow_testing::FlowTest;

TEST_F(FlowTest, MissionFailedFreezesTheGameEveryFrameOnceSwitchedOn) {
  platform::GameObject* screen = nullptr;
  platform::GameObject* sound = nullptr;
  game::MissionFailedNew* failed = nullptr;
  load([&](platform::Engine& e) {
    sound = &e.createObject("LevelSound");
    screen = &e.createObject("Failed");
    failed = screen->addComponent<game::MissionFailedNew>();
    failed->LevelSound = sound->ref();
    // Switched off only after its fields are wired, so the ten frames below show that an inactive
    // screen leaves time and sound alone.
    screen->setActive(false);
  });
  frames(10);
  EXPECT_EQ(engine->timeScale(), 1.0f);
  EXPECT_FALSE(failed->isPaused);
  EXPECT_TRUE(sound->activeSelf());

  screen->setActive(true);
  frame();
  EXPECT_TRUE(failed->isPaused);
  EXPECT_EQ(engine->timeScale(), 0.0f);
  EXPECT_FALSE(sound->activeSelf());

  // Something sets time going again: the screen stops it in the next frame.
  engine->setTimeScale(1);
  sound->setActive(true);
  frame();
  EXPECT_EQ(engine->timeScale(), 0.0f);
  EXPECT_FALSE(sound->activeSelf());
}

TEST_F(FlowTest, ReplayReloadsTheCurrentSceneByItsBuildIndexAndTimeStaysFrozen) {
  const platform::UiRect rect{500, 300, 200, 80};
  // The reload runs this builder a second time, so what it captures by reference must still be
  // alive then; rect is, as the test has not returned.
  load([&](platform::Engine& e) {
    platform::GameObject& screen = e.createObject("Failed");
    screen.addComponent<game::MissionFailedNew>();
    button(e, "Replay", screen, "MissionFailedNew", "replayLevel", rect);
  });
  frame();
  EXPECT_EQ(engine->timeScale(), 0.0f);
  // The click lands at the centre of the rectangle, (600, 340), while the time scale is 0, so the
  // button has to work in a frozen game.
  clickAt(rect);
  frame();
  EXPECT_EQ(scene(), "start");
  EXPECT_EQ(engine->sceneIndex(), 0);
  // One load comes from the fixture's load(), the other from the replay.
  EXPECT_EQ(scenes->loads["start"], 2);
  EXPECT_EQ(engine->timeScale(), 0.0f) << "the replayed scene's pause menu sets it back";
}

}  // namespace
