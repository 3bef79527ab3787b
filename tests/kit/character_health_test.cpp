// The kit's damage receiver: death once at 0 hit points, its event, and the removal of the
// dead character after its delay.

#include "kit/character_health.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace {

// Counts the deaths it is told of through a level binding.
class Tally final : public platform::Component {
 public:
  int deaths = 0;
  static void describe(platform::ClassBuilder<Tally>& b) { b.op("Count", &Tally::count); }
  void count() { ++deaths; }
};

class HealthTest : public ::testing::Test {
 protected:
  HealthTest() {
    kit::registerKitClasses(registry);
    registry.add<Tally>("Tally");
    platform::EngineConfig config;
    config.registry = &registry;
    engine = std::make_unique<platform::Engine>(std::move(config));
    tally = engine->createObject("Tally").addComponent<Tally>();
  }
  kit::CharacterHealth& zombie(float health, float destroyDelay) {
    platform::GameObject& o = engine->createObject("Zombie");
    auto c = std::make_unique<kit::CharacterHealth>();
    c->health = health;
    c->destroyDelay = destroyDelay;
    c->onDeath.add({tally->gameObject().ref(), "Tally", "Count", "", false});
    return *static_cast<kit::CharacterHealth*>(o.addComponent(std::move(c)));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60);
  }

  platform::ClassRegistry registry;
  std::unique_ptr<platform::Engine> engine;
  Tally* tally = nullptr;
};

TEST_F(HealthTest, TheBlowThatReachesZeroKillsOnceAndLaterBlowsChangeNothing) {
  kit::CharacterHealth& z = zombie(30, 1);
  std::string error;
  ASSERT_TRUE(registry.invoke(z, "Damage", platform::Value(20.0), &error)) << error;
  EXPECT_FALSE(z.isDead());
  EXPECT_EQ(tally->deaths, 0);
  z.Damage(10);
  EXPECT_TRUE(z.isDead());
  EXPECT_EQ(tally->deaths, 1);
  z.Damage(50);
  EXPECT_EQ(tally->deaths, 1);
  EXPECT_FLOAT_EQ(z.health, 0);
}

TEST_F(HealthTest, TheDeadAreRemovedAfterTheirDelayOrKeptWithANegativeOne) {
  zombie(10, 1).Damage(15);
  frames(59);
  EXPECT_NE(engine->findPath("/Zombie"), nullptr);
  frames(2);
  EXPECT_EQ(engine->findPath("/Zombie"), nullptr);

  zombie(10, -1).Damage(15);
  frames(300);
  EXPECT_NE(engine->findPath("/Zombie"), nullptr);
}

}  // namespace
