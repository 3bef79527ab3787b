// The small roles around the view: the walking bob's animated values, the aim bob's turn
// offsets, the weapon's sway, the third-person body and the recentring of a large level.

#include <gtest/gtest.h>

#include <cmath>

#include "kit/input_names.h"
#include "kit/origin_shifter.h"
#include "kit_scene.h"
#include "platform/animation/animator.h"

namespace {

using namespace kit_scene;
using platform::Vec3;

class ViewRoles : public KitScene {
 protected:
  void start(const std::string& objects = "", RigOptions rig = {}) {
    load(floorBox() + (objects.empty() ? "" : "," + objects), rig);
    frames(3);
  }
  kit::ViewAnimValues& anim() { return get<kit::ViewAnimValues>("/CameraRig"); }
  kit::AimBob& bob() { return get<kit::AimBob>("/Player"); }
  kit::WeaponSway& sway() { return get<kit::WeaponSway>(kWeapons); }
  kit::BodyModel& body() { return get<kit::BodyModel>("/Player/Body"); }
};

TEST_F(ViewRoles, TheBobRestsStandingAndRunsWithTheDistanceWalked) {
  start();
  frames(10);
  EXPECT_FLOAT_EQ(anim().camPosX, 0);
  EXPECT_FLOAT_EQ(anim().camAngleZ, 0);
  axis(kit::kMoveYAxis, 1);
  seconds(2);  // at 4 m/s, the bob fully in
  const float before = anim().phase;
  frames(1);
  // 4 m/s for a frame over the 1.6 m cycle.
  const float step = 4.0f / 60 / 1.6f * 2 * platform::kPi;
  EXPECT_NEAR(std::remainder(anim().phase - before, 2 * platform::kPi), step, 1e-4f);
  EXPECT_NEAR(anim().weight, 1, 1e-3f);
  EXPECT_NEAR(anim().camPosX, std::sin(anim().phase) * 0.04f * anim().weight, 1e-6f);
  float widest = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    widest = std::max(widest, std::abs(anim().camPosX));
  }
  EXPECT_NEAR(widest, 0.04f, 2e-3f);
  axis(kit::kMoveYAxis, 0);
  seconds(2);
  EXPECT_NEAR(anim().weight, 0, 1e-3f);
}

TEST_F(ViewRoles, TheAimBobFollowsHowFastTheViewTurns) {
  start();
  axis(kit::kLookXAxis, 10);
  axis(kit::kLookYAxis, -5);
  frames(1);
  // A sixth of the way each frame (10 per second) toward 10 x 0.02 and -5 x 0.02.
  EXPECT_NEAR(bob().sideOffset, 0.2f / 6, 1e-6f);
  EXPECT_NEAR(bob().raiseOffset, -0.1f / 6, 1e-6f);
  seconds(1);
  EXPECT_NEAR(bob().sideOffset, 0.2f, 1e-4f);
  axis(kit::kLookXAxis, 0);
  seconds(1);
  EXPECT_NEAR(bob().sideOffset, 0, 1e-4f);
}

TEST_F(ViewRoles, TheWeaponLagsBehindATurnAndComesBack) {
  start();
  const Vec3 rest = object(kWeapons).localPosition();
  axis(kit::kLookXAxis, 40);  // 40 x 0.002 = 0.08, held to the 0.06 limit
  seconds(2);
  EXPECT_NEAR(sway().swayOffset.x, -0.06f, 1e-4f);
  EXPECT_NEAR(object(kWeapons).localPosition().x, rest.x - 0.06f, 1e-4f);
  axis(kit::kLookXAxis, 0);
  seconds(2);
  EXPECT_NEAR(object(kWeapons).localPosition().x, rest.x, 1e-4f);
  // Switched off, it rests where it belongs.
  axis(kit::kLookXAxis, 40);
  seconds(1);
  sway().setEnabled(false);
  EXPECT_EQ(object(kWeapons).localPosition(), rest);
}

TEST_F(ViewRoles, TheBodyShowsInThirdPersonUntilTheCameraIsBack) {
  start();
  EXPECT_FALSE(body().visible);
  look().thirdPerson = true;
  frames(1);
  EXPECT_TRUE(body().visible);
  // The camera marks its return before the view drops the third-person flag.
  body().lastFirstPersonTime = now();
  frames(1);
  EXPECT_FALSE(body().visible);
  look().thirdPerson = false;
  frames(1);
  look().thirdPerson = true;
  frames(1);
  EXPECT_TRUE(body().visible);
}

// The body's animator hears the ground speed and whether the feet are on the ground; the
// walk reaches the motor's 4 m/s and a jump leaves the ground.
TEST_F(ViewRoles, TheBodysAnimatorHearsHowThePlayerMoves) {
  start();
  auto* animator = object("/Player/Body").addComponent<platform::Animator>();
  animator->parameters = {{"Speed", platform::AnimatorParameterType::Float, 0},
                          {"Grounded", platform::AnimatorParameterType::Bool, 0}};
  frames(1);
  EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 0);
  EXPECT_TRUE(animator->getBool("Grounded"));
  axis(kit::kMoveYAxis, 1);
  seconds(1);
  EXPECT_NEAR(animator->getFloat("Speed"), 4, 1e-3f);
  press(kit::kJumpButton);
  frames(3);
  EXPECT_FALSE(animator->getBool("Grounded"));
}

TEST_F(ViewRoles, RecentringMovesTheLevelBackAndTheBodyWalksOn) {
  start(box("Post", {0, 1, 20}, {1, 2, 1}));
  platform::GameObject& p = player();
  auto* shifter = p.addComponent<kit::OriginShifter>();
  shifter->threshold = 10;
  axis(kit::kMoveYAxis, 1);
  float speed = 0;
  for (int i = 0; i < 240 && shifter->lastShiftTime < 0; ++i) {
    speed = motor().velocity.z;
    frames(1);
  }
  ASSERT_GT(shifter->lastShiftTime, 0);
  EXPECT_FLOAT_EQ(shifter->lastShiftTime, now());
  const float shift = shifter->totalShift.z;
  EXPECT_GT(shift, 10);
  EXPECT_NEAR(p.position().z, 0, 1e-4f);
  EXPECT_NEAR(object("/Post").position().z, 20 - shift, 1e-4f);
  EXPECT_NEAR(object("/Floor").position().z, -shift, 1e-4f);
  // The next frame walks on at full speed from there: no teleport.
  frames(1);
  EXPECT_NEAR(motor().velocity.z, speed, 1e-3f);
  EXPECT_NEAR(p.position().z, 4.0f / 60, 1e-3f);
}

}  // namespace
