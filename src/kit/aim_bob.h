#pragma once
// "AimBob": the view bob and roll settings of the player (on the player object), and the
// offsets the view and the weapon share. The camera composes the bob from the animated
// values of ViewAnimValues scaled by the amounts here, rolls the view by the roll settings,
// and writes the landing dip into `landBob`. The side and raise offsets follow how fast the
// player turns the view (the weapon lags behind a turn); the camera zeroes them in third
// person while the player stands still.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace kit {

class InputState;

class AimBob final : public platform::Component {
 public:
  platform::Ref<InputState> input;

  // ---- settings (level data) ----
  float posBobAmtX = 1.0f;  // scale on the animated camera position, sideways and up
  float posBobAmtY = 1.0f;
  float angleBobAmtX = 1.0f;  // scale on the animated camera angles
  float angleBobAmtY = 1.0f;
  float angleBobAmtZ = 1.0f;
  float sprintStrafeRoll = 2.0f;  // view roll per unit of sideways input
  float walkStrafeRoll = 1.0f;
  float lookRoll = 0.02f;        // view roll per unit of side offset
  float slowMoLookRoll = 0.02f;  // the same while the game runs slower than real time
  float swimLookRoll = 0.03f;
  float rollReturnSpeed = 4.0f;  // how fast roll and angle effects return to rest
  float rollReturnSpeedSwim = 2.0f;
  float sideAmount = 0.02f;       // side offset per degree of yaw turned this frame
  float raiseAmount = 0.02f;      // raise offset per degree of pitch turned this frame
  float offsetSmoothing = 10.0f;  // 1/s: how fast the offsets follow

  // ---- state ----
  float landBob = 0;     // the landing dip, written by the camera each frame
  float sideOffset = 0;  // smoothed view-turn offsets
  float raiseOffset = 0;

  void update() override;
  static void describe(platform::ClassBuilder<AimBob>& b);
};

}  // namespace kit
