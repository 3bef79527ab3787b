// First person: what each frame adds to the view's tilt and how fast the tilt returns to
// rest, and the hand-over from third person back to the look controller.

#include <gtest/gtest.h>

#include "camera_rig.h"

namespace {

using namespace camera_testing;

class FirstPerson : public CameraRig {
 protected:
  Vec3 tilt() const {
    const Vec3 e = camera->localRotation().eulerAngles();
    return {signedDegrees(e.x), signedDegrees(e.y), signedDegrees(e.z)};
  }
};

// One frame's tilt from rest, after the first second: a = dt x 75 = 1.25 on the bob and
// animation angles, r = dt x 4 = 1/15 on the rolls (dt x 2 = 1/30 under water). Roll per
// unit: lean -3, strafe the walk (1) or sprint (2) roll, look roll the side offset x -100 x
// 0.02 (x -100 x 0.03 under water, and while sprinting (1 - s) x -1000 x 0.02, which is 0 at
// full speed).
TEST_F(FirstPerson, EachFrameAddsBobAnimationLeanStrafeAndLookToTheTilt) {
  struct Case {
    const char* what;
    float lean = 0, strafe = 0, side = 0;
    bool sprint = false, underwater = false;
    Vec3 animAngles, impulse;
    Vec3 want;
  };
  const Case cases[] = {
      {"lean right", 1, 0, 0, false, false, {}, {}, {0, 0, -0.2f}},
      {"lean left", -1, 0, 0, false, false, {}, {}, {0, 0, 0.2f}},
      {"strafe walking", 0, 1, 0, false, false, {}, {}, {0, 0, -1.0f / 15}},
      {"strafe sprinting", 0, 1, 0, true, false, {}, {}, {0, 0, -2.0f / 15}},
      {"look", 0, 0, 0.5f, false, false, {}, {}, {0, 0, 1.0f / 15}},
      {"look under water", 0, 0, 0.5f, false, true, {}, {}, {0, 0, 0.05f}},
      {"look sprinting", 0, 0, 0.5f, true, false, {}, {}, {0, 0, 0}},
      // The animated angles: y tilts about x, x about y.
      {"bob angles", 0, 0, 0, false, false, {1, 2, 0.5f}, {}, {-2.5f, -1.25f, -0.625f}},
      {"animation impulse", 0, 0, 0, false, false, {}, {1, 2, 3}, {1.25f, 2.5f, 3.75f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    build();
    frames(70);
    expectNear(tilt(), {});
    motor->leanAmount = c.lean;
    motor->inputX = c.strafe;
    motor->sprintActive = c.sprint;
    bob->sideOffset = c.side;
    control->viewUnderwater = c.underwater;
    anim->camAngleX = c.animAngles.x;
    anim->camAngleY = c.animAngles.y;
    anim->camAngleZ = c.animAngles.z;
    control->CameraAnglesAnim = c.impulse;
    frame();
    expectNear(tilt(), c.want, 2e-4f);
  }
}

// At half speed the frame time halves (r = 1/30) and the look roll is (1 - 0.5) x -500 x
// 0.02 = -5 per unit: a side offset of 0.5 rolls 0.5 x 5 / 30.
TEST_F(FirstPerson, SlowMotionRollsTheLookMore) {
  build();
  frames(70);
  engine->setTimeScale(0.5f);
  bob->sideOffset = 0.5f;
  frame();
  EXPECT_NEAR(tilt().z, 0.5f * 5 / 30, 2e-4f);
}

// A tilt of one frame returns to rest by a share r of itself each frame: -0.2, then
// -0.2 x (1 - 1/15), then that x (1 - 1/15) again.
TEST_F(FirstPerson, TheTiltReturnsToRest) {
  build();
  frames(70);
  motor->leanAmount = 1;
  frame();
  motor->leanAmount = 0;
  EXPECT_NEAR(tilt().z, -0.2f, 2e-4f);
  frame();
  EXPECT_NEAR(tilt().z, -0.2f * 14 / 15, 2e-4f);
  frame();
  EXPECT_NEAR(tilt().z, -0.2f * 14 / 15 * 14 / 15, 2e-4f);
}

// In the first second after a level loads the return rate is 32; from the frame the level
// has been loaded for 1 s (the 60th) it is the bob's, the swimming one under water.
TEST_F(FirstPerson, RightAfterALevelLoadsTheTiltSettlesFast) {
  build();
  frames(59);
  EXPECT_EQ(control->returnSpeedAmt, 32);
  frame();
  EXPECT_EQ(control->returnSpeedAmt, bob->rollReturnSpeed);
  control->viewUnderwater = true;
  frame();
  EXPECT_EQ(control->returnSpeedAmt, bob->rollReturnSpeedSwim);
}

// The first first-person frame after third person turns the rig to the orbit's angles and
// gives them back to the look controller with its recoil and deltas cleared, and switches
// the weapon sway back on at rest.
TEST_F(FirstPerson, TheFirstFrameBackFromThirdPersonHandsTheViewToTheLookController) {
  RigOptions options;
  options.thirdPerson = true;
  build({}, options);
  frame();  // entering takes the rig's heading as the yaw
  look->yaw = 30;
  look->pitch = 20;
  look->pitchRecoil = 5;
  frames(60);
  EXPECT_FALSE(sway->enabled());
  look->yawDelta = 3;
  look->yawRecoil = 2;
  look->originalRotation = Quat::euler(0, 45, 0);
  sway->swayOffset = {0.1f, 0, 0};
  sway->bobOffset = {0, 0.1f, 0};
  tapCamera();
  for (int i = 0; i < 200 && control->thirdPersonActive; ++i) frame();
  frame();
  EXPECT_FALSE(control->tpState);
  EXPECT_LT(angleBetween(rig->rotation(), Quat::euler(-25, 30, 0)), 0.01f);
  EXPECT_LT(angleBetween(camera->rotation(), rig->rotation()), 0.01f);
  EXPECT_TRUE(look->enabled());
  EXPECT_FALSE(look->thirdPerson);
  EXPECT_EQ(look->yaw, 30);
  EXPECT_EQ(look->pitch, 25);
  EXPECT_EQ(look->pitchRecoil, 0);
  EXPECT_EQ(look->yawRecoil, 0);
  EXPECT_EQ(look->yawDelta, 0);
  EXPECT_EQ(look->originalRotation, Quat::identity());
  EXPECT_EQ(look->lastMovedTime, now());
  EXPECT_TRUE(sway->enabled());
  EXPECT_EQ(sway->swayOffset, Vec3{});
  EXPECT_EQ(sway->bobOffset, Vec3{});
  expectNear(camera->position(), control->camPos);
}

}  // namespace
