// The NPC's weapon: a ray from the eye toward the target's aim point that damages the first
// character it meets and stops at walls, a melee reach, the rate limit, no target no attack.

#include "kit/npc_weapon.h"

#include "npc_kit_fixture.h"

namespace {

using namespace npc_kit_testing;

// The ray runs from 1.5 m up at the origin to 0.5 m up at z = 10, so it is about 1 m high halfway.
// With no spread every shot takes this same line, which the obstacles at z = 5 rely on.
class NpcWeaponScene : public NpcKitScene {
 protected:
  NpcWeaponScene() {
    makePlayer({0, 0, 10});
    shooter = &makeNpc("Shooter", 2, {0, 0, 0}, 1.5f);
    shooter->me.target = player->ref();
    shooter->me.targetEyeHeight = 0.5f;
    weapon = &add<kit::NpcWeapon>(shooter->gameObject(), [](kit::NpcWeapon& w) {
      w.damage = 15;
      w.spread = 0;
      w.fireInterval = 0.5f;
    });
  }
  StandInNpc* shooter = nullptr;
  kit::NpcWeapon* weapon = nullptr;
};

TEST_F(NpcWeaponScene, AShotDamagesTheTargetNamingTheNpcAndTheRateLimitHolds) {
  frames(1);
  weapon->Fire();
  EXPECT_FLOAT_EQ(playerHealth->health, 85);
  EXPECT_EQ(playerHealth->lastAttacker, shooter->object());
  EXPECT_EQ(weapon->lastHit, player->ref());
  // The refused shot must not restart the wait: one frame later, 30 frames or 0.5 s after the
  // first shot, the next one has to count.
  frames(29);  // 0.483 s later
  weapon->Fire();
  EXPECT_FLOAT_EQ(playerHealth->health, 85);
  frames(1);
  weapon->Fire();
  EXPECT_FLOAT_EQ(playerHealth->health, 70);
}

TEST_F(NpcWeaponScene, AWallInTheWayTakesTheShot) {
  wall({0, 1, 5}, {4, 4, 0.5f});
  frames(1);
  weapon->Fire();
  EXPECT_FLOAT_EQ(playerHealth->health, 100);
  // A wall has no health to damage, so it is not recorded as a hit, yet the shot still uses up the
  // interval.
  EXPECT_FALSE(weapon->lastHit);
  EXPECT_FLOAT_EQ(weapon->lastFireTime, now()) << "the shot was fired";
}

TEST_F(NpcWeaponScene, AnotherCharacterInTheWayIsHit) {
  StandInNpc& other = makeNpc("Other", 3, {0, 0, 5});
  add<platform::CharacterController>(other.gameObject(), [](platform::CharacterController& c) {
    c.center = {0, 1, 0};
  });
  // The health is added to the same object as the capsule, so the character that is hit can lose
  // its own 15 points.
  auto& otherHealth = add<kit::CharacterHealth>(other.gameObject());
  frames(1);
  weapon->Fire();
  EXPECT_FLOAT_EQ(otherHealth.health, 85);
  EXPECT_FLOAT_EQ(playerHealth->health, 100);
}

TEST_F(NpcWeaponScene, WithoutATargetNothingHappens) {
  shooter->me.target = {};
  frames(1);
  weapon->Fire();
  // The time keeps its starting value, so a call without a target does not delay the next shot.
  EXPECT_FLOAT_EQ(weapon->lastFireTime, -100);
  EXPECT_FLOAT_EQ(playerHealth->health, 100);
}

TEST_F(NpcWeaponScene, AMeleeStrikeReachesOnlyAsFarAsItsRange) {
  weapon->melee = true;
  weapon->meleeRange = 1.5f;
  frames(1);
  weapon->Fire();
  EXPECT_FLOAT_EQ(playerHealth->health, 100) << "10 m away";
  player->setPosition({0, 0, 1.4f});
  // Thirty frames cover the full interval, so the strike at 1.4 m is due even if the miss counted
  // as one.
  frames(30);
  weapon->Fire();
  EXPECT_FLOAT_EQ(playerHealth->health, 85);
}

}  // namespace
