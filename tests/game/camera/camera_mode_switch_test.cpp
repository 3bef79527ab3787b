// Switching modes: the camera button's press, tap and hold, the switches that turn it off,
// and the scope rule. At 60 fps thirty frame times are 0.5 s and 0.2 s is 12 frames; a
// release or a moment that falls exactly on those lands as the frame clock says: reached,
// not before it.

#include <gtest/gtest.h>

#include "camera_rig.h"

namespace {

using namespace camera_testing;

class ModeSwitch : public CameraRig {
 protected:
  void buildThirdPerson(const std::function<void(CameraControl&)>& edit = {}) {
    RigOptions options;
    options.thirdPerson = true;
    build(edit, options);
    frames(5);
  }
};

// However long the press is held, the release does not switch back.
TEST_F(ModeSwitch, APressInFirstPersonSwitchesAtOnceAndItsReleaseDoesNothing) {
  for (int held : {1, 5, 29, 30, 60}) {
    SCOPED_TRACE(held);
    build();
    frames(9);
    pressCamera();
    frame();
    EXPECT_TRUE(control->thirdPersonActive);
    EXPECT_EQ(loggedAt("camera: third person"), frameCount());
    frames(held - 1);
    releaseCamera();
    frames(120);
    EXPECT_TRUE(control->thirdPersonActive);
    EXPECT_FALSE(control->tpSwitching);
    EXPECT_EQ(loggedAt("camera: first person"), 0u);
    restart();
  }
}

// A tap is a release less than thirty frame times after the press: released in the 30th
// frame after it, the press was held exactly that long and is no tap.
TEST_F(ModeSwitch, InThirdPersonATapStartsTheWayBack) {
  struct Case {
    int releasedAfter;  // frames from the press to the release
    bool tap;
  };
  for (const Case& c : {Case{1, true}, Case{29, true}, Case{30, false}, Case{31, false}}) {
    SCOPED_TRACE(c.releasedAfter);
    buildThirdPerson();
    pressCamera();
    frame();
    frames(c.releasedAfter - 1);
    EXPECT_FALSE(control->tpSwitching);
    releaseCamera();
    frame();
    EXPECT_EQ(control->tpSwitching, c.tap);
    restart();
  }
}

TEST_F(ModeSwitch, AHoldBeyondTwoTenthsOfASecondOrbitsUntilReleased) {
  buildThirdPerson();
  pressCamera();
  frame();
  frames(11);
  EXPECT_FALSE(control->rotating);  // 11 frames after the press
  frame();
  EXPECT_FALSE(control->rotating);  // 12 frames: exactly 0.2 s, not beyond it
  frame();
  EXPECT_TRUE(control->rotating);
  frames(20);  // 33 frames: too long for a tap
  releaseCamera();
  frame();
  EXPECT_FALSE(control->rotating);
  EXPECT_FALSE(control->tpSwitching);
}

TEST_F(ModeSwitch, AHoldWhileAimingDoesNotOrbit) {
  buildThirdPerson();
  vitals->zoomed = true;
  pressCamera();
  frames(40);
  EXPECT_FALSE(control->rotating);
}

TEST_F(ModeSwitch, WithoutAllowThirdPersonTheButtonIsIgnored) {
  build([](CameraControl& c) { c.allowThirdPerson = false; });
  frames(5);
  pressCamera();
  frames(40);
  releaseCamera();
  frames(5);
  EXPECT_FALSE(control->thirdPersonActive);
  EXPECT_EQ(loggedAt("camera: third person"), 0u);
}

TEST_F(ModeSwitch, WithoutAllowFirstPersonATapKeepsThirdPerson) {
  buildThirdPerson([](CameraControl& c) { c.allowFirstPerson = false; });
  tapCamera();
  frames(60);
  EXPECT_FALSE(control->tpSwitching);
  EXPECT_TRUE(control->thirdPersonActive);
}

// A scope (a weapon asking for first person while aiming) shows first person for the aim
// once the weapon is ready: the switch came at frame 10 and takes 0.5 s, 30 frames; at
// exactly 0.5 s it is not ready yet.
TEST_F(ModeSwitch, AimingWithAScopeShowsFirstPersonOnceTheWeaponIsReady) {
  struct Case {
    const char* what;
    bool scope;
    bool allowThirdPerson;
  };
  for (const Case& c : {Case{"scope", true, true}, Case{"no scope", false, true},
                        Case{"scope, button off", true, false}}) {
    SCOPED_TRACE(c.what);
    RigOptions options;
    options.thirdPerson = true;
    build([&](CameraControl& cc) { cc.allowThirdPerson = c.allowThirdPerson; }, options);
    weapon->firstPersonWhenAiming = c.scope;
    weapon->readyTime = 0.5f;
    frames(9);
    frame();
    arsenal->switchTime = now();
    vitals->zoomed = true;
    frames(29);
    EXPECT_TRUE(control->thirdPersonActive);  // 29 frames after the switch
    frame();
    EXPECT_TRUE(control->thirdPersonActive);  // 30: exactly the ready time
    frame();
    EXPECT_EQ(control->thirdPersonActive, !c.scope);
    frames(20);
    EXPECT_EQ(control->thirdPersonActive, !c.scope);
    vitals->zoomed = false;
    frame();
    EXPECT_TRUE(control->thirdPersonActive);
    if (c.scope) {
      EXPECT_NE(loggedAt("camera: first person"), 0u);
      EXPECT_GT(loggedAt("camera: third person"), loggedAt("camera: first person"));
    }
    restart();
  }
}

}  // namespace
