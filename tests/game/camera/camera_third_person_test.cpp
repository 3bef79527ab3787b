// Third person: entering, the eased distance and the way back through the zoom-in, the
// pull-in in front of what blocks the line of sight, the zoom by aim and scroll, the pitch
// and yaw limits, and the two orbit kinds. The distance eases by sdt x 9 = 0.15 of what is
// left each frame at 60 fps.

#include <gtest/gtest.h>

#include "camera_rig.h"

namespace {

using namespace camera_testing;

class ThirdPerson : public CameraRig {
 protected:
  // Entering takes the rig's heading as the look yaw: angles set before are gone.
  void buildThirdPerson(const std::function<void(CameraControl&)>& edit = {}) {
    RigOptions options;
    options.thirdPerson = true;
    build(edit, options);
    frame();
  }
  // The press frame and 13 more: 0.2 s has passed.
  void holdForOrbit() {
    pressCamera();
    frames(14);
    ASSERT_TRUE(control->rotating);
  }
  void scroll(float v) { input->setAxis("Mouse Scroll Wheel", v); }
};

// The entry frame starts at 0.65 - 0.35 sprinting, 0.65 - 0.2 otherwise, and eases once
// toward 6.5 in the same frame: 0.30 + 0.15 x 6.20 and 0.45 + 0.15 x 6.05.
TEST_F(ThirdPerson, EnteringStartsCloseBehindAndEasesOutToTheZoomDistance) {
  for (bool sprinting : {false, true}) {
    SCOPED_TRACE(sprinting ? "sprinting" : "standing");
    restart();
    build();
    rig->setEulerAngles({0, 40, 0});
    motor->sprintActive = sprinting;
    frames(5);
    pressCamera();
    frame();
    EXPECT_NEAR(control->smoothedDistance, sprinting ? 1.23f : 1.3575f, 1e-5f);
    EXPECT_FLOAT_EQ(control->zoomDistance, 6.5f);
    EXPECT_FALSE(sway->enabled());
    EXPECT_TRUE(look->thirdPerson);
    EXPECT_NEAR(look->yaw, 40, 1e-3f);
    float last = control->smoothedDistance;
    for (int i = 0; i < 120; ++i) {
      frame();
      EXPECT_GE(control->smoothedDistance, last);
      last = control->smoothedDistance;
    }
    EXPECT_NEAR(last, 6.5f, 1e-3f);
  }
}

// Entered at frame 1, tapped at frames 61 and 62: from frame 63 the distance eases toward
// 0.65 from 6.49975, 0.85 of what is left each frame, and falls below 0.85 in frame 83
// (0.8427; 0.8767 in frame 82). That frame still places the camera, at the zeroed
// distances; the offset in use has eased 22 frames toward 1.27: 1.27 x (1 - 0.9^22).
TEST_F(ThirdPerson, ATapReturnsThroughTheZoomInAndEndsInTheFrameItDropsBelow085) {
  build();
  pressCamera();
  frame();
  releaseCamera();
  frames(59);
  tapCamera();
  EXPECT_TRUE(control->tpSwitching);
  float last = control->smoothedDistance;
  while (frameCount() < 82) {
    frame();
    EXPECT_LT(control->smoothedDistance, last);
    last = control->smoothedDistance;
  }
  EXPECT_TRUE(control->thirdPersonActive);
  EXPECT_NEAR(last, 0.8767f, 1e-3f);
  frame();
  EXPECT_FALSE(control->thirdPersonActive);
  EXPECT_FALSE(control->tpSwitching);
  EXPECT_EQ(loggedAt("camera: first person"), 83u);
  EXPECT_EQ(body->lastFirstPersonTime, now());
  EXPECT_EQ(control->smoothedDistance, 0);
  EXPECT_EQ(control->currentDistance, 0);
  EXPECT_EQ(control->zoomDistance, 0);
  expectNear(camera->position(), {0, 1.27f * (1 - std::pow(0.9f, 22.0f)), 0}, 1e-3f);
  frame();
  EXPECT_FALSE(look->thirdPerson);
  expectNear(camera->position(), control->camPos);
}

// The sphere (radius 0.3) from the pivot toward a camera 6.5 behind touches a wall whose
// face is 3.5 away after 3.2: the pull-in is 3.2 - 6.5 - 0.5. One cast: a first hit that
// does not count is no pull-in, even with a wall behind it.
TEST_F(ThirdPerson, TheLineOfSightPullsInFrontOfWallsOnTheClipLayersOnly) {
  struct Case {
    const char* what;
    int layer;
    const char* tag;
    bool inFront;  // a thin "Usable" panel before the wall
    Vec3 direction;
    bool triggerWall;
    bool queriesHitTriggers;
    float want;
  };
  const Case cases[] = {
      {"wall", 0, "Untagged", false, {0, 0, -1}, false, true, -3.8f},
      {"invisible wall", 13, "Untagged", false, {0, 0, -1}, false, true, -3.8f},
      {"other layer", 5, "Untagged", false, {0, 0, -1}, false, true, 0},
      {"usable", 0, "Usable", false, {0, 0, -1}, false, true, 0},
      {"no hit mark", 0, "NoHitMark", false, {0, 0, -1}, false, true, 0},
      {"usable before a wall", 0, "Untagged", true, {0, 0, -1}, false, true, 0},
      // The cast measures along the direction's unit vector, whatever its length.
      {"long direction", 0, "Untagged", false, {0, 0, -2}, false, true, -3.8f},
      {"trigger wall", 0, "Untagged", false, {0, 0, -1}, true, true, -3.8f},
      {"trigger wall, queries skip triggers", 0, "Untagged", false, {0, 0, -1}, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    build();
    GameObject& w = wall("Wall", {0, 1.5f, -4}, {4, 4, 1}, c.layer, c.tag);
    w.getComponent<platform::BoxCollider>()->isTrigger = c.triggerWall;
    w.getComponent<platform::BoxCollider>()->refreshShape();
    if (c.inFront) wall("Panel", {0, 1.5f, -2}, {4, 4, 0.2f}, 0, "Usable");
    physics->setQueriesHitTriggers(c.queriesHitTriggers);
    frame();
    control->zoomDistance = 6.5f;
    EXPECT_NEAR(control->AdjustLineOfSight({0, 1.5f, 0}, c.direction), c.want, 1e-3f);
  }
}

// The tag that counts is the struck collider's own object's, not that of the body it is a
// part of.
TEST_F(ThirdPerson, TheTagThatCountsIsTheStruckCollidersOwn) {
  struct Case {
    const char* bodyTag;
    const char* partTag;
    float want;
  };
  for (const Case& c : {Case{"Untagged", "Usable", 0}, Case{"Usable", "Untagged", -3.8f}}) {
    SCOPED_TRACE(c.partTag);
    restart();
    build();
    GameObject& cart = engine->createObject("Cart");
    cart.setTag(c.bodyTag);
    add<platform::Rigidbody>(cart);
    GameObject& side = engine->createObject("Side", &cart);
    side.setTag(c.partTag);
    side.setPosition({0, 1.5f, -4});
    add<platform::BoxCollider>(side, [](platform::BoxCollider& b) { b.size = {4, 4, 1}; });
    frame();
    control->zoomDistance = 6.5f;
    EXPECT_NEAR(control->AdjustLineOfSight({0, 1.5f, 0}, {0, 0, -1}), c.want, 1e-3f);
  }
}

TEST_F(ThirdPerson, NothingInTheWayIsNoPullIn) {
  build();
  frame();
  control->zoomDistance = 6.5f;
  EXPECT_EQ(control->AdjustLineOfSight({0, 1.5f, 0}, {0, 0, -1}), 0);
}

// Settled 6.5 behind a pivot 1.5 up (offset.y 1.2 x 1.25). A wall appears: the camera comes
// at once to the sphere's touching point, 3.2 behind (the pull-in -3.8 plus 0.5), then
// settles 0.5 further in; the wall goes: the pull-in eases out with smooth time 0.15, one
// frame taking it from -3.8 to -3.72 (w 13.333, k 0.2222, e 1 / 1.248505).
TEST_F(ThirdPerson, ThePullInComesAtOnceAndEasesBackOut) {
  buildThirdPerson([](CameraControl& c) { c.offset = {0, 1.2f}; });
  frames(199);
  EXPECT_NEAR(camera->position().z, -6.5f, 1e-3f);
  GameObject& w = wall("Wall", {0, 1.5f, -4}, {4, 4, 1});
  frame();
  EXPECT_NEAR(control->currentDistance, -3.3f, 1e-3f);
  EXPECT_NEAR(camera->position().z, -3.2f, 1e-3f);
  frames(120);
  EXPECT_NEAR(control->currentDistance, -3.8f, 1e-3f);
  EXPECT_NEAR(camera->position().z, -2.7f, 1e-3f);
  w.setActive(false);
  frame();
  EXPECT_NEAR(control->targetDistance, 0, 1e-6f);
  EXPECT_NEAR(control->currentDistance, -3.72f, 1e-3f);
  frames(120);
  EXPECT_NEAR(camera->position().z, -6.5f, 1e-3f);
}

// The shoulder offset: settled at 6.5 with offset (0.5, 1.2), the camera lies 6.5 behind the
// pivot along the orbit's backward axis and 0.5 to its left, 1.2 up; the direction toward
// it is (-0.5 / 6.5, 0, -1), longer than 1, and the line of sight is cast along its unit
// vector for 6.5 all the same.
TEST_F(ThirdPerson, TheShoulderOffsetPutsTheCameraBesideTheLineBehindThePivot) {
  buildThirdPerson([](CameraControl& c) { c.offset = {0.5f, 1.2f}; });
  look->yaw = 90;  // behind is -x, left is +z
  frames(300);
  expectNear(camera->position(), {-6.5f, 1.2f, 0.5f}, 2e-3f);
  expectNear(control->direction, {-1, 0, 0.5f / 6.5f}, 1e-3f);
}

// The scroll changes the wanted distance by -5 per unit and frame, only while the button is
// held for the orbit and the player is not aiming, within [1.45, 10].
TEST_F(ThirdPerson, TheScrollZoomsOnlyWhileHeldAndNotAiming) {
  struct Case {
    const char* what;
    bool held, aiming;
    float scroll, want;
  };
  const Case cases[] = {
      {"closer", true, false, 0.2f, 5.5f},
      {"farther, to the limit", true, false, -1, 10},
      {"closer, to the limit", true, false, 2, 1.45f},
      {"not held", false, false, 0.2f, 6.5f},
      {"aiming a melee weapon", true, true, 0.2f, 6.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    buildThirdPerson();
    weapon->meleeSwingDelay = 0.3f;  // aiming does not zoom it in
    frames(5);
    if (c.held) holdForOrbit();
    vitals->zoomed = c.aiming;
    scroll(c.scroll);
    frame();
    scroll(0);
    frames(3);
    EXPECT_FLOAT_EQ(control->zoomDistance, c.want);
  }
}

// Aiming with a ready weapon brings the camera to minZoom; a weapon still getting ready, or
// one with a melee swing delay, keeps the distance; the end of the aim restores it.
TEST_F(ThirdPerson, AimingZoomsInWithAReadyWeaponAndTheDistanceComesBack) {
  struct Case {
    const char* what;
    bool ready;
    float swingDelay, want;
  };
  for (const Case& c : {Case{"ready gun", true, 0, 1.45f}, Case{"getting ready", false, 0, 6.5f},
                        Case{"knife", true, 0.3f, 6.5f}}) {
    SCOPED_TRACE(c.what);
    restart();
    buildThirdPerson();
    weapon->meleeSwingDelay = c.swingDelay;
    frames(5);
    if (!c.ready) arsenal->switchTime = now();
    vitals->zoomed = true;
    frames(3);
    EXPECT_FLOAT_EQ(control->zoomDistance, c.want);
    vitals->zoomed = false;
    frame();
    EXPECT_FLOAT_EQ(control->zoomDistance, 6.5f);
  }
}

TEST_F(ThirdPerson, PitchStaysWithinItsLimitsAndYawWithinATurn) {
  struct Case {
    float pitch, recoil, yaw;
    float vertical, horizontal;
  };
  const Case cases[] = {
      {100, 0, 0, 85, 0},   {-40, 0, 0, -25, 0},  {80, 10, 0, 85, 0},
      {30, 0, 370, 30, 10}, {0, 0, -370, 0, -10}, {0, 0, 725, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pitch << " " << c.recoil << " " << c.yaw);
    restart();
    buildThirdPerson();
    look->pitch = c.pitch;
    look->pitchRecoil = c.recoil;
    look->yaw = c.yaw;
    frames(200);
    EXPECT_FLOAT_EQ(control->vertical, c.vertical);
    EXPECT_FLOAT_EQ(control->horizontal, c.horizontal);
    // The idle orbit turns the camera itself to the limited angles.
    EXPECT_LT(angleBetween(camera->rotation(), Quat::euler(-c.vertical, c.horizontal, 0)), 0.05f);
  }
}

// Idle, the camera orbits alone and the rig keeps its heading; moving, the rig turns and
// carries the camera, which sits at its origin.
TEST_F(ThirdPerson, IdleTheCameraOrbitsAloneAndMovingTheRigTurns) {
  buildThirdPerson();
  look->yaw = 90;
  frames(120);
  EXPECT_TRUE(look->idleRotate);
  EXPECT_LT(angleBetween(rig->rotation(), Quat::identity()), 0.01f);
  EXPECT_LT(angleBetween(camera->rotation(), Quat::euler(0, 90, 0)), 0.05f);

  inputState->moveY = 1;
  frame();
  EXPECT_FALSE(look->idleRotate);
  EXPECT_LT(angleBetween(rig->rotation(), Quat::euler(0, 90, 0)), 0.05f);
  EXPECT_LT(angleBetween(camera->localRotation(), Quat::identity()), 0.01f);
  expectNear(camera->localPosition(), {});
  expectNear(rig->position(), control->camPos + control->direction * control->smoothedDistance,
             1e-3f);
}

// Any attack input keeps the rig orbit; 0.1 s (6 frames) after the last release the player
// counts as idle again.
TEST_F(ThirdPerson, TheRigOrbitLastsATenthOfASecondAfterAnAttack) {
  buildThirdPerson();
  frames(30);
  inputState->fireHold = true;
  frame();
  EXPECT_FALSE(look->idleRotate);
  inputState->fireHold = false;
  weapon->lastAttackReleaseTime = now();
  for (int n = 1; n <= 5; ++n) {
    frame();
    EXPECT_FALSE(look->idleRotate) << n;
  }
  frame();
  EXPECT_TRUE(look->idleRotate);
}

// Moving during an orbit held by the button leaves the rig's heading behind: when the rig
// orbit takes over again, the look controller's yaw is first set back to the rig's.
TEST_F(ThirdPerson, AfterAHeldOrbitWhileMovingTheYawReturnsToTheRigs) {
  buildThirdPerson();
  inputState->moveY = 1;
  frames(30);
  holdForOrbit();
  look->yaw = 90;
  frames(60);
  EXPECT_LT(angleBetween(rig->rotation(), Quat::identity()), 0.01f);
  releaseCamera();
  frame();
  EXPECT_NEAR(signedDegrees(look->yaw), 0, 0.01f);
  EXPECT_FALSE(look->idleRotate);
}

TEST_F(ThirdPerson, StandingStillZeroesTheBobsTurnOffsets) {
  buildThirdPerson();
  frames(5);
  for (bool moving : {true, false}) {
    motor->moving = moving;
    bob->sideOffset = 0.3f;
    bob->raiseOffset = 0.2f;
    frame();
    EXPECT_EQ(bob->sideOffset, moving ? 0.3f : 0);
    EXPECT_EQ(bob->raiseOffset, moving ? 0.2f : 0);
  }
}

}  // namespace
