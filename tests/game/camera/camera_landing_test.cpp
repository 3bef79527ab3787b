// The landing dip, frame by frame on the 60 fps clock: it falls by dt a frame while at most
// half of landTime (0.175 s, 10.5 frames) has passed, so in the landing frame and the 10
// after it, rises for 10 frames, and is 0 from the frame landTime (0.35 s, 21 frames) is
// reached: -1/60, -2/60 ... -11/60, -10/60 ... -1/60, 0.

#include <gtest/gtest.h>

#include "camera_rig.h"

namespace {

using namespace camera_testing;

float dipAfter(int n) {
  if (n <= 10) return -(n + 1) * kDt;
  if (n <= 20) return -(21 - n) * kDt;
  return 0;
}

class LandingDip : public CameraRig {
 protected:
  // Stands through the first second, then jumps for half a second; the next frame lands.
  void jumpAndLand() {
    frames(60);
    motor->jumping = true;
    frames(30);
    motor->jumping = false;
  }
};

TEST_F(LandingDip, FallsThenRisesAndIsPassedToTheAimBob) {
  for (bool aiming : {false, true}) {
    SCOPED_TRACE(aiming ? "aiming" : "from the hip");
    restart();
    build();
    vitals->zoomed = aiming;
    jumpAndLand();
    for (int n = 0; n <= 22; ++n) {
      frame();
      EXPECT_NEAR(control->landValue, dipAfter(n), 1e-5f) << n;
      EXPECT_NEAR(bob->landBob, dipAfter(n) * (aiming ? 0.1f : 0.3f), 1e-5f) << n;
    }
  }
}

// Standing on after a landing starts no new dip; neither does a drop shorter than 1.25
// without a jump. A longer fall does.
TEST_F(LandingDip, OnlyBecomingGroundedAgainStartsADip) {
  build();
  jumpAndLand();
  frames(25);
  for (int n = 0; n < 200; ++n) {
    frame();
    ASSERT_EQ(control->landValue, 0) << "standing, frame " << n;
  }
  motor->fallingDistance = 1.2f;
  frames(30);
  motor->fallingDistance = 0;
  for (int n = 0; n < 30; ++n) {
    frame();
    ASSERT_EQ(control->landValue, 0) << "after a short drop, frame " << n;
  }
  motor->fallingDistance = 2;
  frames(30);
  motor->fallingDistance = 0;
  frame();
  EXPECT_NEAR(control->landValue, dipAfter(0), 1e-6f);
}

// For 0.75 s (45 frames) after the kit moved player and camera together the weapon gets no
// dip: the move at frame 51, the landing at frame 91, so the 45 frames end 5 frames into the
// dip and the aim bob takes it from the 6th.
TEST_F(LandingDip, IsNotPassedOnRightAfterAMoveOfPlayerAndCamera) {
  build();
  frames(40);
  motor->jumping = true;
  frames(11);
  control->movingTime = now();
  frames(39);
  motor->jumping = false;
  for (int n = 0; n <= 10; ++n) {
    frame();
    EXPECT_NEAR(control->landValue, dipAfter(n), 1e-5f) << n;
    EXPECT_NEAR(bob->landBob, n <= 5 ? 0 : dipAfter(n) * 0.3f, 1e-5f) << n;
  }
}

}  // namespace
