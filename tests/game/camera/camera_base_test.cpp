// The camera base: the smoothed follow of the player, when it is not smoothed, the eye
// height, the lean and bob offsets of first person, and the stance offset.

#include <gtest/gtest.h>

#include "camera_rig.h"

namespace {

using namespace camera_testing;

class CameraBase : public CameraRig {
 protected:
  // Long enough for the follow to settle on a player standing at the origin.
  void settle(int n = 100) { frames(n); }
};

// In normal play the follow has a smooth time of 0.075 s: one frame after the player moved
// by 5, the base has come 5 - (5 + 2.22222) e = 0.37004 of the way (w = 26.6667,
// k = 0.444444, e = 1 / 1.559890).
TEST_F(CameraBase, TheFollowIsSmoothedInNormalPlay) {
  build();
  settle();
  ASSERT_FLOAT_EQ(control->lerpSpeedAmt, 0.075f);
  player->setPosition({0, 0, 5});
  frame();
  EXPECT_NEAR(control->tempLerpPos.z, 0.37004f, 1e-4f);
  frames(120);
  EXPECT_NEAR(control->tempLerpPos.z, 5, 1e-3f);
}

// After the kit moved player and camera together the base follows at once for 0.75 s (45
// frames); in the 45th frame after the move the smooth time starts stepping up again. "At
// once" is the smoothing with its least smooth time, 0.0001 s: over a frame k = 333.3,
// e = 1 / 8757371, and a move of 5 lands 1671.67 e = 1.9e-4 short.
TEST_F(CameraBase, AMoveOfPlayerAndCameraIsFollowedAtOnceFor45Frames) {
  build();
  settle();
  control->movingTime = now();
  player->setPosition({0, 0, 5});
  frame();
  EXPECT_NEAR(control->tempLerpPos.z, 4.999809f, 2e-5f);
  EXPECT_EQ(control->lerpSpeedAmt, 0);
  frames(43);
  EXPECT_EQ(control->lerpSpeedAmt, 0);  // 44 frames after
  frame();
  EXPECT_FLOAT_EQ(control->lerpSpeedAmt, kDt);  // 45: one step of dt toward 0.075
}

// The motor's own record of a jump (a teleport, a spawn point, a scripted move) is such a
// move: the camera takes its time as movingTime and follows at once.
TEST_F(CameraBase, AJumpTheMotorRecordsIsFollowedAtOnce) {
  build();
  settle();
  motor->lastTeleportTime = now();
  player->setPosition({0, 0, 5});
  frame();
  EXPECT_EQ(control->movingTime, motor->lastTeleportTime);
  EXPECT_NEAR(control->tempLerpPos.z, 4.999809f, 2e-5f);
  // An older jump changes nothing: movingTime keeps the latest.
  motor->lastTeleportTime = 0.5f;
  frame();
  EXPECT_GT(control->movingTime, 0.5f);
}

// The smooth time steps toward 0.075 where the rig expects the player object (at the root
// once taken out of its template root, else under the motor's root object) and toward 0.01
// elsewhere.
TEST_F(CameraBase, ThePlayerOutOfPlaceIsFollowedAlmostAtOnce) {
  struct Case {
    const char* what;
    bool removePrefabRoot;
    const char* parent;  // "", "root" (the motor's) or "other"
    float smoothTime;
  };
  const Case cases[] = {
      {"taken out, at the root", true, "", 0.075f},
      {"taken out, still under a parent", true, "other", 0.01f},
      {"kept under the root", false, "root", 0.075f},
      {"kept, under another parent", false, "other", 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    build();
    vitals->removePrefabRoot = c.removePrefabRoot;
    GameObject& root = engine->createObject("Root");
    GameObject& other = engine->createObject("Other");
    motor->rootObject = root.ref();
    if (std::string(c.parent) == "root") player->setParent(&root);
    if (std::string(c.parent) == "other") player->setParent(&other);
    settle();
    EXPECT_FLOAT_EQ(control->lerpSpeedAmt, c.smoothTime);
  }
}

// For 0.1 s (6 frames) after a recentring of the world the base is put on the player.
TEST_F(CameraBase, ARecentringOfTheWorldIsNotSmoothed) {
  build();
  auto& shifter = addOff<kit::OriginShifter>(*player);
  settle();
  shifter.lastShiftTime = now();
  player->setPosition({-40, 0, 0});
  for (int n = 1; n <= 5; ++n) {
    frame();
    EXPECT_EQ(control->tempLerpPos, player->position()) << n;
  }
  player->setPosition({-41, 0, 0});
  frame();  // 6 frames after: smoothed again
  EXPECT_GT(control->tempLerpPos.x, -40.9f);
}

// The eye height follows the motor's target with the motor's smooth time: from 1.6 toward
// 0.9 with 0.1 s, one frame gives 0.9 + 0.933333 e = 1.568879 (k = 1/3, e = 1 / 1.395370).
TEST_F(CameraBase, TheEyeHeightFollowsTheMotorsTargetSmoothly) {
  build();
  settle();
  EXPECT_NEAR(camera->position().y, 1.6f, 1e-4f);
  motor->eyeHeightTarget = 0.9f;
  frame();
  EXPECT_NEAR(camera->position().y, 1.568879f, 1e-4f);
}

// First person: the lean shifts the follow target along the player's right axis; the bob's
// sideways offset goes along the player's right axis too, but the height (eye height and
// bob) along the world's vertical, however the player is turned.
TEST_F(CameraBase, FirstPersonOffsetsFollowThePlayersRightAndTheWorldsVertical) {
  struct Case {
    const char* what;
    Vec3 playerTurn;  // Euler degrees
    float lean, bobX, bobY;
    Vec3 want;
  };
  const Case cases[] = {
      {"upright", {0, 0, 0}, 0, 0, 0, {2, 1.6f, 3}},
      // Right is -z after a quarter turn.
      {"lean, turned", {0, 90, 0}, 0.5f, 0, 0, {2, 1.6f, 2.5f}},
      {"bob, turned", {0, 90, 0}, 0, 0.1f, 0.05f, {2, 1.7f, 2.8f}},
      // Rolled a quarter turn, the player's right points up: the side bob lifts the view,
      // and the height stays vertical.
      {"bob, rolled", {0, 0, 90}, 0, 0.1f, 0.05f, {2, 1.9f, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    build();
    player->setPosition({2, 0, 3});
    player->setEulerAngles(c.playerTurn);
    motor->leanOffset = c.lean;
    bob->posBobAmtX = 2;
    bob->posBobAmtY = 2;
    anim->camPosX = c.bobX;
    anim->camPosY = c.bobY;
    settle();
    expectNear(camera->position(), c.want);
    expectNear(rig->position(), c.want);
  }
}

TEST_F(CameraBase, ThirdPersonFollowsThePlayerWithoutTheLean) {
  RigOptions options;
  options.thirdPerson = true;
  build({}, options);
  player->setPosition({2, 0, 3});
  player->setEulerAngles({0, 90, 0});
  motor->leanOffset = 0.5f;
  settle();
  expectNear(control->targetPos, {2, 0, 3});
  expectNear(control->tempLerpPos, {2, 0, 3});
}

// The stance offset, in units of the shoulder offset's height, eases in at dt x 4.
TEST_F(CameraBase, TheStanceOffsetFollowsCrouchProneAndSwimming) {
  struct Case {
    const char* what;
    bool crouched, moving, prone, swimming, aiming;
    float want;  // x offset.y
  };
  const Case cases[] = {
      {"crouched, moving", true, true, false, false, false, 0.5f},
      {"crouched, still", true, false, false, false, false, 0},
      {"prone", false, false, true, false, false, -0.7f},
      {"swimming, aiming", false, false, false, true, true, -0.3f},
      {"swimming", false, false, false, true, false, 0},
      {"standing", false, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    RigOptions options;
    options.thirdPerson = true;
    build([](CameraControl& cc) { cc.offset = {0, 1.2f}; }, options);
    frames(200);  // the offset in use has eased to 1.2
    motor->crouched = c.crouched;
    motor->moving = c.moving;
    motor->prone = c.prone;
    motor->swimming = c.swimming;
    vitals->zoomed = c.aiming;
    frame();
    EXPECT_NEAR(control->stancePos, c.want * 1.2f, 1e-5f);
    EXPECT_NEAR(control->stancePosAmt, c.want * 1.2f * 4 * kDt, 1e-5f);
    frames(200);
    EXPECT_NEAR(control->camPos.y - control->tempLerpPos.y, c.want * 1.2f, 1e-4f);
  }
}

}  // namespace
