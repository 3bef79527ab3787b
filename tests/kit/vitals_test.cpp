// The player: the use action and what it reaches, the order point, aiming down the sights,
// and death (the failure screen, the level's event, no more input, the body kept).

#include <gtest/gtest.h>

#include "kit/input_names.h"
#include "kit_scene.h"

namespace {

using namespace kit_scene;
using platform::Vec3;

class Vitals : public KitScene {
 protected:
  void start(const std::string& objects, RigOptions rig = {}) {
    load(floorBox() + (objects.empty() ? "" : "," + objects), rig);
    frames(3);
  }
  int uses(const std::string& path) { return get<Tally>(path).used; }
};

TEST_F(Vitals, UseReachesWhatTheViewMeetsWithinReach) {
  // Eyes at 1.62; the lever's face 1.5 ahead, within the 2.5 of a use.
  start(lever("Lever", {0, 1.6f, 2}) + "," + lever("Far", {3, 1.6f, 3.5f}));
  tap(kit::kUseButton);
  EXPECT_EQ(uses("/Lever"), 1);
  EXPECT_EQ(vitals().lastUsed.get(), &object("/Lever"));
  // Turned to the other one, 3 to its face: out of reach.
  look().setView(45, 0);
  tap(kit::kUseButton);
  EXPECT_EQ(uses("/Far"), 0);
  EXPECT_TRUE(vitals().lastUsed.isNull() || !vitals().lastUsed.get());
  // Holding Use is one use.
  look().setView(0, 0);
  press(kit::kUseButton);
  seconds(0.5);
  EXPECT_EQ(uses("/Lever"), 2);
}

TEST_F(Vitals, UsePassesTriggerVolumesThatHaveNoUseOfTheirOwn) {
  start(
      R"({"name": "Zone", "position": [0, 1, 1], "components": [{"class": "BoxCollider", "fields": {"isTrigger": true}}]})" +
      std::string(",") + lever("Lever", {0, 1.6f, 2}));
  tap(kit::kUseButton);
  EXPECT_EQ(uses("/Lever"), 1);
}

TEST_F(Vitals, ATriggerWithAUseTakesItAndADisabledUseIsNotRun) {
  start(lever("Switch", {0, 1.6f, 1}, true) + "," + lever("Lever", {0, 1.6f, 2}));
  tap(kit::kUseButton);
  EXPECT_EQ(uses("/Switch"), 1);
  EXPECT_EQ(uses("/Lever"), 0);
  get<Tally>("/Switch").setEnabled(false);
  tap(kit::kUseButton);
  EXPECT_EQ(uses("/Switch"), 1);
  EXPECT_EQ(uses("/Lever"), 1);
}

TEST_F(Vitals, AnOrderMarksWhereTheViewMeetsTheLevel) {
  start(box("Wall", {0, 1, 10}, {10, 4, 1}));
  tap(kit::kOrderButton);
  EXPECT_NEAR(vitals().orderPosition.z, 9.5f, 1e-3f);
  EXPECT_NEAR(vitals().orderPosition.y, 1.62f, 2e-3f);
  EXPECT_FLOAT_EQ(vitals().orderTime, now() - 1.0f / 60);
}

TEST_F(Vitals, AimingDownTheSightsNeedsAWeaponThatAimsAndNoSprint) {
  start("");
  press(kit::kAimButton);
  frames(1);
  EXPECT_TRUE(vitals().zoomed);
  press(kit::kSprintButton);
  axis(kit::kMoveYAxis, 1);
  frames(1);
  EXPECT_FALSE(vitals().zoomed);
  release(kit::kSprintButton);
  frames(1);
  EXPECT_TRUE(vitals().zoomed);
  pistol().canAim = false;
  frames(1);
  EXPECT_FALSE(vitals().zoomed);
}

TEST_F(Vitals, DeathShowsTheScreenRaisesTheEventAndStopsThePlayer) {
  start(
      R"({"name": "Failed", "active": false}, {"name": "Counter", "components": [{"class": "Tally"}]})",
      {.vitals =
           R"("deathScreen": "/Failed", "onPlayerDeath": [{"target": "/Counter", "class": "Tally", "operation": "Count"}])"});
  auto& health = get<kit::CharacterHealth>("/Player");
  health.applyDamage({60, {}, {}, {}});
  EXPECT_FALSE(vitals().dead);
  health.applyDamage({60, {}, {}, {}});
  EXPECT_TRUE(vitals().dead);
  EXPECT_TRUE(object("/Failed").activeSelf());
  EXPECT_EQ(get<Tally>("/Counter").counted, 1);
  // No more walking or shooting, and the body stays.
  axis(kit::kMoveYAxis, 1);
  press(kit::kFireButton);
  seconds(1);
  EXPECT_NEAR(player().position().z, 0, 1e-4f);
  EXPECT_EQ(pistol().ammo, 12);
  EXPECT_NE(engine_->findPath("/Player"), nullptr);
}

}  // namespace
