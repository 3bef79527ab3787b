// Next-mission screens: from their first active frame they freeze the game, silence the
// level and raise their chapter's copy and record, every frame.

#include "game/progression/flow/next_mission_screens.h"

#include <ostream>

#include "flow_fixture.h"

namespace {

using flow_testing::FlowTest;

struct ScreenCase {
  const char* className;
  const char* levelField;
  const char* key;
  int storedBefore;  // 0: a fresh install, no record
  int released;
  int recordAfter;  // 0: still no record
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.className << " " << c.released; }

class NextMissionScreen : public FlowTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(NextMissionScreen, FreezesSilencesAndRaisesFromItsFirstActiveFrame) {
  const ScreenCase& c = GetParam();
  if (c.storedBefore) {
    engine->prefs().setInt(c.key, c.storedBefore);
    frame();
  }
  platform::GameObject* screen = nullptr;
  platform::GameObject* sound = nullptr;
  platform::Component* comp = nullptr;
  load([&](platform::Engine& e) {
    sound = &e.createObject("LevelSound");
    screen = &e.createObject("Screen");
    comp = screen->addComponent(registry.create(c.className, nullptr));
    const platform::ClassInfo* info = registry.find(c.className);
    info->field(c.levelField)->set(comp, platform::Value(c.released));
    info->field("LevelSound")->set(comp, platform::Value(sound->ref()));
    screen->setActive(false);
  });
  const platform::ClassInfo* info = registry.find(c.className);
  frames(10);
  EXPECT_EQ(engine->timeScale(), 1.0f) << "inert while inactive";
  EXPECT_TRUE(sound->activeSelf());

  screen->setActive(true);
  frame();
  EXPECT_TRUE(info->field("isPaused")->get(comp).as<bool>());
  EXPECT_EQ(engine->timeScale(), 0.0f);
  EXPECT_FALSE(sound->activeSelf());
  if (c.recordAfter)
    EXPECT_EQ(engine->prefs().getInt(c.key, 0), c.recordAfter);
  else
    EXPECT_FALSE(engine->prefs().hasKey(c.key));

  // Frozen: game time stands, and the screen keeps the level silent every frame.
  const double frozenAt = engine->time().time;
  sound->setActive(true);
  frames(5);
  EXPECT_EQ(engine->time().time, frozenAt);
  EXPECT_FALSE(sound->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NextMissionScreen,
    ::testing::Values(
        // Chapter 2 on a fresh install: the copy goes from 16 to 18.
        ScreenCase{"LevelEndNextMM1", "releasedLevel1", "LevelNew", 0, 18, 18},
        // An equal number still writes the record, which creates the key.
        ScreenCase{"LevelEndNextMM", "releasedLevel", "Level", 0, 1, 1},
        ScreenCase{"LevelEndNextMM2", "releasedLevel2", "LevelNew2", 0, 22, 22},
        // Below the chapter's first level: nothing to raise.
        ScreenCase{"LevelEndNextMM2", "releasedLevel2", "LevelNew2", 0, 20, 0},
        // Replaying an early level keeps the higher record.
        ScreenCase{"LevelEndNextMM", "releasedLevel", "Level", 7, 3, 7},
        ScreenCase{"LevelEndNextMM1", "releasedLevel1", "LevelNew", 19, 17, 19}),
    [](const auto& info) {
      return std::string(info.param.className) + "_" + std::to_string(info.param.storedBefore) +
             "_" + std::to_string(info.param.released);
    });

TEST_F(FlowTest, AChapterTwoScreenRaisesItsOwnCopyAndNoOtherChapters) {
  load([&](platform::Engine& e) {
    auto* s = e.createObject("Screen").addComponent<game::LevelEndNextMM1>();
    s->releasedLevel = 18;
  });
  EXPECT_EQ(game::LevelEndNextMM1::Copy::value(*engine), 16) << "the chapter's first level";
  frame();
  EXPECT_EQ(game::LevelEndNextMM1::Copy::value(*engine), 18);
  EXPECT_EQ(engine->prefs().getInt("LevelNew", 0), 18);
  EXPECT_EQ(game::LevelEndNextMM::Copy::value(*engine), 1);
  EXPECT_EQ(game::LevelEndNextMM2::Copy::value(*engine), 21);
  EXPECT_FALSE(engine->prefs().hasKey("Level"));
  EXPECT_FALSE(engine->prefs().hasKey("LevelNew2"));
}

TEST_F(FlowTest, AMissingLevelSoundLeavesTheOtherStepsRunning) {
  load([&](platform::Engine& e) {
    auto* s = e.createObject("Screen").addComponent<game::LevelEndNextMM>();
    s->releasedLevel = 2;
  });
  frame();
  EXPECT_EQ(engine->timeScale(), 0.0f);
  EXPECT_EQ(engine->prefs().getInt("Level", 0), 2);
}

}  // namespace
