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
  // The registered name is what the death binding in zombie() refers to, so the two strings must
  // stay the same.
  static void describe(platform::ClassBuilder<Tally>& b) { b.op("Count", &Tally::count); }
  void count() { ++deaths; }
};

class HealthTest : public ::testing::Test {
 protected:
  // Both the kit's classes and Tally are registered before the engine is made, and the tally
  // object exists before any character binds its death event to it.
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
    // The values and the binding are set before the component is attached, so it never lives in
    // the scene with default settings.
    c->health = health;
    c->destroyDelay = destroyDelay;
    c->onDeath.add({tally->gameObject().ref(), "Tally", "Count", "", false});
    return *static_cast<kit::CharacterHealth*>(o.addComponent(std::move(c)));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60);
  }

  // Declared before the engine, which keeps a pointer to it, so that it is destroyed after the
  // engine.
  platform::ClassRegistry registry;
  std::unique_ptr<platform::Engine> engine;
  Tally* tally = nullptr;
};

TEST_F(HealthTest, TheBlowThatReachesZeroKillsOnceAndLaterBlowsChangeNothing) {
  kit::CharacterHealth& z = zombie(30, 1);
  std::string error;
  // The first blow goes through the registry by name, as a level binding would send it, and takes
  // 30 to 10. The direct blow of 10 then reaches exactly 0, which already counts as death.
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
  // 59 frames of 1/60 s make about 0.98 s, just short of the delay of 1 s, and two more pass it.
  // The exact boundary at frame 60 is left out because summed fractions may round either way.
  frames(59);
  EXPECT_NE(engine->findPath("/Zombie"), nullptr);
  frames(2);
  EXPECT_EQ(engine->findPath("/Zombie"), nullptr);

  zombie(10, -1).Damage(15);
  // Five seconds pass here, far beyond the delay of the first zombie. That one is already gone, so
  // the path can only find the second.
  frames(300);
  EXPECT_NE(engine->findPath("/Zombie"), nullptr);
}

}  // namespace

namespace {

// Doubles every blow, remembers what it heard, and keeps the body when told to.
class Armour final : public platform::Component, public kit::DamageListener {
 public:
  bool keepBody = false;
  int blows = 0, deaths = 0;
  float heard = 0;  // the amount of the last blow as it was taken
  platform::ObjectRef lastFrom;
  float damageFactor(const kit::DamageInfo&) const override { return 2; }
  void damaged(const kit::DamageInfo& b) override {
    ++blows;
    heard = b.amount;
    lastFrom = b.attacker;
  }
  // The returned value is the listener's vote: true makes the health component leave the body in
  // the scene.
  bool died(const kit::DamageInfo&) override {
    ++deaths;
    return keepBody;
  }
  static void describe(platform::ClassBuilder<Armour>&) {}
};

class Listeners : public HealthTest {
 protected:
  // The destroy delay keeps its default here, so what happens to the body depends on the
  // listener's answer.
  kit::CharacterHealth& npc(bool keepBody) {
    platform::GameObject& o = engine->createObject("Npc");
    auto* h = o.addComponent<kit::CharacterHealth>();
    h->health = 50;
    armour = o.addComponent<Armour>();
    armour->keepBody = keepBody;
    return *h;
  }
  Armour* armour = nullptr;
};

TEST_F(Listeners, TheyScaleTheBlowHearItAndMayKeepTheBody) {
  kit::CharacterHealth& h = npc(true);
  platform::GameObject& shooter = engine->createObject("Shooter");
  // Six frames of 1/60 s bring the clock to 0.1 s, the time expected below for the last damage.
  frames(6);
  // The factor of 2 turns the blow of 10 into 20, so 50 falls to 30. The scaled amount is what is
  // returned and what the listener hears.
  EXPECT_FLOAT_EQ(h.applyDamage({10, shooter.ref(), {}, {}}), 20);
  EXPECT_FLOAT_EQ(h.health, 30);
  EXPECT_EQ(armour->blows, 1);
  EXPECT_FLOAT_EQ(armour->heard, 20);
  EXPECT_EQ(armour->lastFrom.get(), &shooter);
  EXPECT_EQ(h.lastAttacker.get(), &shooter);
  EXPECT_FLOAT_EQ(h.lastDamageTime, 0.1f);
  // The killing blow takes what was left, not more.
  EXPECT_FLOAT_EQ(h.applyDamage({40, {}, {}, {}}), 30);
  EXPECT_FLOAT_EQ(armour->heard, 30);
  EXPECT_TRUE(h.isDead());
  EXPECT_EQ(armour->deaths, 1);
  // Each blow replaces the last attacker, so a blow that names none clears the shooter.
  EXPECT_TRUE(h.lastAttacker.isNull());
  frames(2);
  EXPECT_NE(engine->findPath("/Npc"), nullptr);
}

TEST_F(Listeners, WithoutAKeeperTheBodyGoesAndNothingIsTakenFromNoBlow) {
  kit::CharacterHealth& h = npc(false);
  // Blows of zero or less end before the listeners are told, so `blows` stays at 0.
  EXPECT_FLOAT_EQ(h.applyDamage({0, {}, {}, {}}), 0);
  EXPECT_FLOAT_EQ(h.applyDamage({-5, {}, {}, {}}), 0);
  EXPECT_EQ(armour->blows, 0);
  // Doubled to 50, this takes exactly all the health. With the default delay one frame is then
  // enough to remove the body.
  h.applyDamage({25, {}, {}, {}});
  EXPECT_TRUE(h.isDead());
  frames(1);
  EXPECT_EQ(engine->findPath("/Npc"), nullptr);
}

}  // namespace
