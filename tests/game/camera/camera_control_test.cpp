// The frame step as a whole: a paused game holds the view, and the log tells each change of
// mode, whoever made it.

#include <gtest/gtest.h>

#include "camera_rig.h"

namespace {

using namespace camera_testing;

class CameraFrame : public CameraRig, public ::testing::WithParamInterface<bool> {};

// While the time scale is 0 the player, the look angles and the kit's offsets may change
// (a menu, a script): the camera and the rig keep their pose, and the landing dip in
// progress keeps its depth.
TEST_P(CameraFrame, APausedGameNeitherMovesNorTurnsTheCamera) {
  RigOptions options;
  options.thirdPerson = GetParam();
  build({}, options);
  const auto walk = [&] {
    player->translate({0, 0, 0.05f});
    look->yaw += 1;
    look->pitch += 0.5f;
    motor->leanAmount = 1;
    inputState->moveY = 1;
    frame();
  };
  for (int i = 0; i < 60; ++i) walk();
  motor->jumping = true;
  for (int i = 0; i < 30; ++i) walk();
  motor->jumping = false;
  for (int i = 0; i < 5; ++i) walk();
  ASSERT_LT(control->landValue, 0);

  engine->setTimeScale(0);
  const Vec3 cameraAt = camera->position(), rigAt = rig->position();
  const Quat cameraTurn = camera->rotation(), rigTurn = rig->rotation();
  const float dip = control->landValue, landBob = bob->landBob;
  for (int i = 0; i < 30; ++i) {
    walk();
    EXPECT_EQ(camera->position(), cameraAt);
    EXPECT_EQ(rig->position(), rigAt);
    EXPECT_EQ(camera->rotation(), cameraTurn);
    EXPECT_EQ(rig->rotation(), rigTurn);
    EXPECT_EQ(control->landValue, dip);
    EXPECT_EQ(bob->landBob, landBob);
  }
  engine->setTimeScale(1);
  walk();
  EXPECT_NE(camera->position(), cameraAt);
}

INSTANTIATE_TEST_SUITE_P(BothModes, CameraFrame, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Third" : "First"; });

class CameraLog : public CameraRig {};

TEST_F(CameraLog, AModeSetByAnotherComponentIsLoggedInTheCameraStepAfterIt) {
  build();
  frames(3);
  control->thirdPersonActive = true;
  frame();
  EXPECT_EQ(loggedAt("camera: third person"), 4u);
  EXPECT_EQ(loggedAt("camera: first person"), 0u);
}

}  // namespace
