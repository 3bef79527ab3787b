// Turning the view: yaw and pitch from the look axes, the pitch limits, recoil on top and its
// recovery, the rig's rotation in first person only, and setting the view at once.

#include <gtest/gtest.h>

#include <cmath>

#include "kit/input_names.h"
#include "kit_scene.h"

namespace {

using namespace kit_scene;
using platform::Vec3;

constexpr float kAngle = 1e-3f;

class Look : public KitScene {
 protected:
  Vec3 viewForward() { return object("/CameraRig/Main Camera").forward(); }
  void expectFacing(float yaw, float pitch) {
    const float y = yaw * platform::kDegToRad, p = pitch * platform::kDegToRad;
    const Vec3 f = viewForward();
    EXPECT_NEAR(f.x, std::sin(y) * std::cos(p), 1e-4f);
    EXPECT_NEAR(f.y, std::sin(p), 1e-4f);
    EXPECT_NEAR(f.z, std::cos(y) * std::cos(p), 1e-4f);
  }
};

TEST_F(Look, StartsFacingWhereTheRigWasPlaced) {
  load(floorBox(), {.yaw = 90});
  frames(1);
  EXPECT_NEAR(look().yaw, 90, kAngle);
  EXPECT_NEAR(look().pitch, 0, kAngle);
  expectFacing(90, 0);
}

TEST_F(Look, TurnsByTheLookAxesAndRecordsWhen) {
  load(floorBox());
  axis(kit::kLookXAxis, 2);
  frames(10);
  axis(kit::kLookXAxis, 0);
  const float last = now();
  EXPECT_NEAR(look().yaw, 20, kAngle);
  EXPECT_FLOAT_EQ(look().yawDelta, 2);
  EXPECT_FLOAT_EQ(look().lastMovedTime, last);
  expectFacing(20, 0);
  frames(1);
  EXPECT_FLOAT_EQ(look().yawDelta, 0);
  EXPECT_FLOAT_EQ(look().lastMovedTime, last);
}

TEST_F(Look, PitchStaysWithinItsLimits) {
  load(floorBox());
  axis(kit::kLookYAxis, 10);
  frames(10);
  EXPECT_FLOAT_EQ(look().pitch, 85);
  expectFacing(0, 85);
  axis(kit::kLookYAxis, -30);
  frames(10);
  EXPECT_FLOAT_EQ(look().pitch, -85);
}

TEST_F(Look, YawKeepsItsSignWithinATurn) {
  load(floorBox(), {.yaw = 0, .look = "\"sensitivity\": 2"});
  axis(kit::kLookXAxis, 93);
  frames(2);
  EXPECT_NEAR(look().yaw, 12, kAngle);  // 372 less a turn
  axis(kit::kLookXAxis, -100);
  frames(2);
  EXPECT_NEAR(look().yaw, -28, kAngle);  // 12 - 400 = -388, plus a turn
}

TEST_F(Look, RecoilKicksTheViewAndSettles) {
  load(floorBox());
  frames(1);
  look().kick(3, 1);
  frames(1);
  // 8 per second of recovery: 1 - 8/60 of the kick stays after a frame.
  const float keep = 1 - 8.0f / 60;
  EXPECT_NEAR(look().pitchRecoil, 3 * keep, 1e-5f);
  EXPECT_NEAR(look().yawRecoil, keep, 1e-5f);
  expectFacing(keep, 3 * keep);
  EXPECT_FLOAT_EQ(look().pitch, 0);
  seconds(2);
  EXPECT_NEAR(look().pitchRecoil, 0, 1e-4f);
}

TEST_F(Look, InThirdPersonItKeepsTheAnglesButLeavesTheRigAlone) {
  load(floorBox());
  frames(1);
  look().thirdPerson = true;
  object("/CameraRig").setEulerAngles({0, 200, 0});
  axis(kit::kLookXAxis, 5);
  frames(4);
  EXPECT_NEAR(look().yaw, 20, kAngle);
  expectFacing(200, 0);
}

TEST_F(Look, SetViewTurnsAtOnceAndDropsTheRecoil) {
  load(floorBox());
  frames(1);
  look().kick(4, 2);
  look().setView(45, -10);
  EXPECT_FLOAT_EQ(look().yaw, 45);
  EXPECT_FLOAT_EQ(look().pitch, -10);
  EXPECT_FLOAT_EQ(look().pitchRecoil, 0);
  expectFacing(45, -10);
  // The walking direction follows at once too.
  const Vec3 f = look().walkForward();
  EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(f.y, 0, 1e-6f);
}

}  // namespace
