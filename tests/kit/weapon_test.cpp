// The player's weapons in a level: shots with their rate, ammunition and reload, hits that
// hurt a character and name the shooter, kills the counters hear of, what a shot passes
// through, the knife's delayed strike, switching with its ready time, and the grenade.

#include <gtest/gtest.h>

#include <cmath>

#include "kit/input_names.h"
#include "kit_scene.h"
#include "platform/physics/collider.h"

namespace {

using namespace kit_scene;
using platform::Vec3;

class Weapons : public KitScene {
 protected:
  // A floor, the given objects, the rig; the pistol fires once per press unless told.
  void start(const std::string& objects, RigOptions rig = {}) {
    load(floorBox() + (objects.empty() ? "" : "," + objects), rig);
    frames(3);
  }
  kit::CharacterHealth& health(const std::string& path) { return get<kit::CharacterHealth>(path); }
  void fire() { tap(kit::kFireButton); }
};

TEST_F(Weapons, AShotHurtsWhatItHitsAndNamesTheShooter) {
  start(target("Target", {0, 0, 5}, 100));
  fire();
  const float shotAt = now() - 1.0f / 60;  // the tap's first frame
  EXPECT_FLOAT_EQ(health("/Target").health, 75);
  EXPECT_EQ(health("/Target").lastAttacker.get(), &player());
  EXPECT_EQ(pistol().ammo, 11);
  EXPECT_FLOAT_EQ(pistol().shotStartTime, shotAt);
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(shots_[0].shooter.get(), &player());
  EXPECT_EQ(shots_[0].weapon, "Pistol");
  EXPECT_EQ(shots_[0].origin, object("/CameraRig/Main Camera").position());
  EXPECT_GT(shots_[0].direction.z, 0.999f);  // ahead, within the pistol's 1 degree
  // The round is a bullet that stopped on the target's face, where the hit is.
  EXPECT_TRUE(shots_[0].bullet);
  EXPECT_TRUE(shots_[0].struck);
  EXPECT_NEAR(shots_[0].end.z, 4.5f, 1e-3f);
  // The arsenal notes the hit for the HUD's marker: not a kill.
  EXPECT_FLOAT_EQ(arsenal().lastHitTime, shotAt);
  EXPECT_FALSE(arsenal().lastHitKilled);
  ASSERT_EQ(hits_.size(), 1u);
  EXPECT_EQ(hits_[0].shooter.get(), &player());
  EXPECT_EQ(hits_[0].target.get(), &object("/Target"));
  EXPECT_FLOAT_EQ(hits_[0].damage, 25);
  EXPECT_NEAR(hits_[0].point.z, 4.5f, 1e-3f);  // the target's face
  // The kick of the shot is on the view.
  EXPECT_GT(look().pitchRecoil, 0);
}

TEST_F(Weapons, ASemiAutomaticFiresOncePerPress) {
  start(target("Target", {0, 0, 5}, 1000));
  press(kit::kFireButton);
  seconds(1);
  EXPECT_EQ(pistol().ammo, 11);
  release(kit::kFireButton);
  frames(1);
  EXPECT_FLOAT_EQ(pistol().lastAttackReleaseTime, now());
}

TEST_F(Weapons, AnAutomaticFiresAtItsRateWhileHeld) {
  start(
      target("Target", {0, 0, 5}, 1000),
      {.pistol = "\"automatic\": true, \"fireInterval\": 0.1, \"magazineSize\": 30, \"ammo\": 30"});
  press(kit::kFireButton);
  // A shot every 6 frames: the 1st, 7th, ..., 55th of 60.
  frames(60);
  EXPECT_EQ(pistol().ammo, 20);
  EXPECT_FLOAT_EQ(health("/Target").health, 1000 - 10 * 25);
}

TEST_F(Weapons, AnEmptyMagazineReloadsFromTheReserve) {
  start("", {.pistol = "\"ammo\": 1, \"reserveAmmo\": 5"});
  fire();
  EXPECT_EQ(pistol().ammo, 0);
  fire();  // clicks empty, and the reload begins
  EXPECT_TRUE(pistol().reloading);
  const float done = pistol().reloadEndTime;
  EXPECT_NEAR(done - now(), 1.2f - 1.0f / 60, 1e-4f);
  fire();
  EXPECT_EQ(pistol().ammo, 0);  // no shot while reloading
  seconds(1.2);
  EXPECT_FALSE(pistol().reloading);
  EXPECT_EQ(pistol().ammo, 5);
  EXPECT_EQ(pistol().reserveAmmo, 0);
}

TEST_F(Weapons, ReloadTopsUpTheMagazine) {
  start("", {.pistol = "\"ammo\": 3"});
  tap(kit::kReloadButton);
  seconds(1.2);
  EXPECT_EQ(pistol().ammo, 12);
  EXPECT_EQ(pistol().reserveAmmo, 48 - 9);
  // Full, a reload does nothing.
  tap(kit::kReloadButton);
  EXPECT_FALSE(pistol().reloading);
}

TEST_F(Weapons, AKillRaisesTheDeathEventOnce) {
  start(
      target(
          "Target", {0, 0, 5}, 50,
          R"("destroyDelay": 0.5, "onDeath": [{"target": "/Counter", "class": "Tally", "operation": "Count"}])") +
      R"(, {"name": "Counter", "components": [{"class": "Tally"}]})");
  fire();
  seconds(0.3);
  fire();
  EXPECT_TRUE(health("/Target").isDead());
  EXPECT_TRUE(arsenal().lastHitKilled);
  EXPECT_EQ(get<Tally>("/Counter").counted, 1);
  EXPECT_EQ(hits_.size(), 2u);
  seconds(0.3);
  fire();  // the body takes no more
  EXPECT_EQ(get<Tally>("/Counter").counted, 1);
  EXPECT_EQ(shots_.size(), 3u);
  EXPECT_EQ(hits_.size(), 2u);
  seconds(0.5);
  EXPECT_EQ(engine_->findPath("/Target"), nullptr);  // removed after its delay
}

TEST_F(Weapons, ShotsPassTriggersAndTheShootersOwnParts) {
  start(triggerBox("Zone", {0, 1, 2}, {4, 2, 1}) + "," + target("Target", {0, 0, 5}, 100));
  // A solid part of the player's own body, right in front of the view.
  platform::GameObject& shield = engine_->createObject("Shield", &player());
  shield.setLocalPosition({0, 1.6f, 1});
  shield.addComponent<platform::BoxCollider>();
  fire();
  EXPECT_FLOAT_EQ(health("/Target").health, 75);
}

struct Miss {
  const char* name;
  std::string level;
};
void PrintTo(const Miss& m, std::ostream* os) { *os << m.name; }

class ShotMisses : public Weapons, public ::testing::WithParamInterface<Miss> {};

TEST_P(ShotMisses, NothingIsHurt) {
  start(GetParam().level);
  fire();
  EXPECT_FLOAT_EQ(health("/Target").health, 100);
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_TRUE(hits_.empty());
  EXPECT_EQ(arsenal().lastHitTime, -100) << "no marker for a miss";
  // Where the round stopped: on the wall it met, else at the end of the pistol's 100 m.
  const platform::ShotReport& s = shots_[0];
  if (s.struck) {
    EXPECT_NEAR(s.end.z, 2.9f, 0.015f);  // the wall's near face, within the physics' margin
  } else {
    EXPECT_NEAR(platform::distance(s.origin, s.end), 100, 1e-3f);
  }
  EXPECT_EQ(s.struck, std::string(GetParam().name) == "BehindAWall");
}

INSTANTIATE_TEST_SUITE_P(
    Kit, ShotMisses,
    ::testing::Values(Miss{"BeyondTheRange", target("Target", {0, 0, 101}, 100)},
                      Miss{"BehindAWall", box("Wall", {0, 1, 3}, {4, 3, 0.2f}) + "," +
                                              target("Target", {0, 0, 5}, 100)},
                      Miss{"OnTheLayerRaysIgnore",
                           target("Target", {0, 0, 5}, 100).insert(1, "\"layer\": 2, ")}),
    [](const auto& info) { return info.param.name; });

TEST_F(Weapons, SwitchingTakesTheReadyTime) {
  start(target("Target", {0, 0, 1.2f}, 200));
  EXPECT_EQ(arsenal().currentWeapon, 0);
  EXPECT_TRUE(object(std::string(kWeapons) + "/Pistol").activeSelf());
  EXPECT_FALSE(object(std::string(kWeapons) + "/Knife").activeSelf());
  tap(kit::kNextWeaponButton);
  const float switchedAt = now() - 1.0f / 60;
  EXPECT_EQ(arsenal().currentWeapon, 1);
  EXPECT_EQ(arsenal().current.get(), &knife());
  EXPECT_FLOAT_EQ(arsenal().switchTime, switchedAt);
  EXPECT_FALSE(object(std::string(kWeapons) + "/Pistol").activeSelf());
  EXPECT_TRUE(object(std::string(kWeapons) + "/Knife").activeSelf());
  fire();  // 2 frames after the switch: not ready for 0.5 s
  EXPECT_FALSE(knife().swinging);
  seconds(0.5);
  EXPECT_TRUE(knife().ready());
}

TEST_F(Weapons, AKnifeStrikesItsSwingDelayAfterTheSwingBegins) {
  // The target's face 0.7 ahead of the eyes: within the knife's 1.8.
  start(target("Target", {0, 0, 1.2f}, 100), {.arsenal = "\"startWeapon\": 1"});
  fire();
  const float swungAt = now() - 1.0f / 60;
  EXPECT_TRUE(knife().swinging);
  EXPECT_FLOAT_EQ(knife().shotStartTime, swungAt);
  EXPECT_FLOAT_EQ(health("/Target").health, 100);
  // The strike lands 0.3 s (18 frames) after the swing began: 17 frames after the tap's last.
  frames(16);
  EXPECT_FLOAT_EQ(health("/Target").health, 100);
  frames(1);
  EXPECT_FLOAT_EQ(health("/Target").health, 60);
  EXPECT_FALSE(knife().swinging);
  EXPECT_FLOAT_EQ(knife().lastAttackReleaseTime, now());
  ASSERT_EQ(shots_.size(), 1u);  // the strike, when it lands
  EXPECT_EQ(shots_[0].weapon, "Knife");
  EXPECT_FALSE(shots_[0].bullet) << "a blade draws no tracer";
  ASSERT_EQ(hits_.size(), 1u);
  EXPECT_FLOAT_EQ(hits_[0].damage, 40);
}

TEST_F(Weapons, MeleeWithAGunInHandSwingsTheKnifeOnceReady) {
  start(target("Target", {0, 0, 1.2f}, 100));
  tap(kit::kMeleeButton);
  EXPECT_EQ(arsenal().current.get(), &knife());
  EXPECT_TRUE(arsenal().swingQueued);
  // Ready 0.5 s after the switch, then the 0.3 s swing.
  seconds(0.5);
  EXPECT_TRUE(knife().swinging);
  EXPECT_FALSE(arsenal().swingQueued);
  seconds(0.35);
  EXPECT_FLOAT_EQ(health("/Target").health, 60);
}

TEST_F(Weapons, AGrenadeBurstsAfterItsFuseAndTheLevelShields) {
  // The grenade flies at A, stops 0.2 short of its face (z = 5.5) and drops to (0, 0, 5.3).
  start(target("A", {0, 0, 6}, 150) + "," + target("B", {4, 0, 5.3f}, 100) + "," +
        target("C", {-3, 0, 5.3f}, 100) + "," + box("Wall", {-1.5f, 1, 5.3f}, {0.2f, 3, 2}));
  press(kit::kGrenadeButton);
  frames(1);
  release(kit::kGrenadeButton);
  EXPECT_TRUE(arsenal().offhandThrowActive);
  EXPECT_EQ(arsenal().grenades, 2);
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(shots_[0].weapon, "Grenade");
  fire();  // the weapon is down during the throw
  EXPECT_EQ(pistol().ammo, 12);
  seconds(1.45);
  EXPECT_FALSE(arsenal().offhandThrowActive);
  EXPECT_FLOAT_EQ(health("/A").health, 150);
  seconds(0.1);
  // 120 at the centre falling to 0 at 5 m: A at 0.7 takes 103.2, B at 4 takes 24, C is behind
  // the wall, and the player at 5.3 is out of reach.
  EXPECT_NEAR(health("/A").health, 150 - 103.2f, 0.01f);
  EXPECT_NEAR(health("/B").health, 100 - 24, 0.01f);
  EXPECT_FLOAT_EQ(health("/C").health, 100);
  EXPECT_FLOAT_EQ(get<kit::CharacterHealth>("/Player").health, 100);
  EXPECT_EQ(health("/A").lastAttacker.get(), &player());
  ASSERT_EQ(hits_.size(), 2u);
  for (const auto& h : hits_) EXPECT_EQ(h.weapon, "Grenade");
}

}  // namespace
