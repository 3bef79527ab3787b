// The enemies-cleared watcher on the fixed 60 fps clock: frame n ends at game time n / 60.

#include "game/progression/flow/level_manager.h"

#include <ostream>

#include "flow_fixture.h"

namespace {

using flow_testing::FlowTest;

struct ClearedCase {
  const char* name;
  bool isLast;
  int lastEnemyFrame;       // the last frame an enemy is counted in; 0: the scene has none
  int backFrom, backUntil;  // enemies again in frames [backFrom, backUntil)
  int secondClockFrame;     // the frame that takes `time`
  int onFrame;              // the first frame ObjTrigger1 is active in; 0: never
};

void PrintTo(const ClearedCase& c, std::ostream* os) { *os << c.name; }

class EnemiesCleared : public FlowTest, public ::testing::WithParamInterface<ClearedCase> {};

TEST_P(EnemiesCleared, SwitchesTheObjectOnAfterTwoStrictWaits) {
  const ClearedCase& c = GetParam();
  platform::GameObject* enemy = nullptr;
  platform::GameObject* exit = nullptr;
  game::LevelManager* watcher = nullptr;
  load([&](platform::Engine& e) {
    enemy = &e.createObject("Zombie");
    enemy->setTag(game::LevelManager::kEnemyTag);
    exit = &e.createObject("Exit");
    watcher = e.createObject("LevelManager").addComponent<game::LevelManager>();
    watcher->ObjTrigger1 = exit->ref();
    watcher->isLast = c.isLast;
    exit->setActive(false);
    enemy->setActive(c.lastEnemyFrame > 0);
  });
  int secondClock = 0, on = 0;
  for (int n = 1; n <= 1300; ++n) {
    enemy->setActive(n <= c.lastEnemyFrame || (n >= c.backFrom && n < c.backUntil));
    frame();
    ASSERT_EQ(frameCount(), static_cast<std::uint64_t>(n));
    if (!secondClock && watcher->oneShot) secondClock = n;
    if (!on && exit->activeSelf()) on = n;
  }
  EXPECT_EQ(secondClock, c.secondClockFrame);
  EXPECT_EQ(on, c.onFrame);
  EXPECT_TRUE(watcher->tempReturn);
  EXPECT_FLOAT_EQ(watcher->time, static_cast<float>(c.secondClockFrame / 60.0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnemiesCleared,
    ::testing::Values(
        // The last enemy gone at 10 s (frame 600 is the first without one): the first wait
        // ends in the first frame past 13 s, the object comes on in the first frame more
        // than 3 s after that, just past 16 s.
        ClearedCase{"LastEnemyGoneAtTenSeconds", false, 599, 0, 0, 781, 962},
        ClearedCase{"LastLevel", true, 599, 0, 0, 781, 0},
        // Enemies back from 11 s to 14 s: the first wait still counts from 10 s, but its
        // end is only seen in the first frame without enemies again.
        ClearedCase{"EnemiesBackInBetween", false, 599, 660, 840, 840, 1021},
        // No enemy at all: the sequence starts in the first frame.
        ClearedCase{"NoEnemies", false, 0, 0, 0, 182, 363}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, TheWatcherCountsOnlyActiveEnemiesAndEasesItsAlphaAfterTheFirstWait) {
  game::LevelManager* watcher = nullptr;
  platform::GameObject* second = nullptr;
  load([&](platform::Engine& e) {
    e.createObject("A").setTag("Flesh");
    second = &e.createObject("B");
    second->setTag("Flesh");
    watcher = e.createObject("LevelManager").addComponent<game::LevelManager>();
  });
  frame();
  EXPECT_EQ(watcher->enemy, 2);
  EXPECT_FLOAT_EQ(watcher->timeNow, 1.0f / 60.0f);
  second->setActive(false);
  frame();
  EXPECT_EQ(watcher->enemy, 1);
  EXPECT_FALSE(watcher->tempReturn);
  engine->findPath("/A")->setActive(false);
  frames(181);
  EXPECT_EQ(watcher->alphaLerp, 0.0f) << "3 s exactly is not past the wait";
  frame();
  EXPECT_NEAR(watcher->alphaLerp, 10.0f / 60.0f, 1e-6f);
  EXPECT_EQ(watcher->enemy, 0);
}

}  // namespace
