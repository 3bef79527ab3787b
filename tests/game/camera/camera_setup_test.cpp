// Set-up: the controller finds the player's roles through the player object, the rig and the
// weapon object the vitals name; without one of them it does nothing at all.

#include <gtest/gtest.h>

#include "camera_rig.h"

namespace {

using namespace camera_testing;

class CameraSetUp : public CameraRig {};

TEST_F(CameraSetUp, FindsTheRolesAndTakesTheWeaponObjectTheVitalsName) {
  GameObject& elsewhere = engine->createObject("Elsewhere");
  build([&](CameraControl& c) {
    c.weaponObj = elsewhere.ref();
    c.offset = {0.5f, 1.2f};
    c.zoomDistance = 4;
    c.currentDistance = -1;
  });
  frame();
  EXPECT_EQ(control->weaponObj.get(), weapons);
  EXPECT_EQ(control->playerMotor.get(), motor);
  EXPECT_EQ(control->lookController.get(), look);
  EXPECT_EQ(control->viewAnimValues.get(), anim);
  EXPECT_EQ(control->weaponSway.get(), sway);
  EXPECT_EQ(control->playerArsenal.get(), arsenal);
  EXPECT_EQ(control->InputComponent.get(), inputState);
  EXPECT_EQ(control->mainCameraTransform.get(), camera);
  EXPECT_FALSE(control->originShifter);  // the player has none
  EXPECT_EQ(control->offsetAmt, (platform::Vec2{0.5f, 1.2f}));
  EXPECT_EQ(control->zoomDistance, 0);
  EXPECT_EQ(control->currentDistance, 0);
  EXPECT_EQ(game::mainCameraControl(*engine), control);
}

TEST_F(CameraSetUp, NoControllerWithoutAMainCamera) {
  build();
  camera->setTag("Untagged");
  EXPECT_EQ(game::mainCameraControl(*engine), nullptr);
}

// Without a role the camera stays where it is and switches nothing, frame after frame.
TEST_F(CameraSetUp, WithoutAPartTheFrameStepDoesNothing) {
  for (const char* omit :
       {"player", "PlayerMotor", "InputState", "LookController", "PlayerArsenal", "rig"}) {
    SCOPED_TRACE(omit);
    restart();
    RigOptions options;
    options.omit = omit;
    build(
        [&](CameraControl& c) {
          if (options.omit == "player") c.playerObj = {};
        },
        options);
    player->setPosition({3, 0, 4});
    pressCamera();
    frames(30);
    EXPECT_EQ(camera->position(), Vec3{});
    EXPECT_FALSE(control->thirdPersonActive);
    EXPECT_EQ(bob->landBob, 0);
  }
}

}  // namespace
