/*
 * Eases two view-turn offsets toward targets taken from the frame's look input, and binds the bob
 * and roll settings to names. The update works on the side and raise offsets alone; the bob
 * amounts, roll settings and landing dip pass through untouched.
 */
#include "kit/aim_bob.h"

#include <algorithm>

#include "kit/input_state.h"
#include "kit/kit_support.h"

namespace kit {

void AimBob::describe(platform::ClassBuilder<AimBob>& b) {
  b.field("input", &AimBob::input)
      .field("posBobAmtX", &AimBob::posBobAmtX)
      .field("posBobAmtY", &AimBob::posBobAmtY)
      .field("angleBobAmtX", &AimBob::angleBobAmtX)
      .field("angleBobAmtY", &AimBob::angleBobAmtY)
      .field("angleBobAmtZ", &AimBob::angleBobAmtZ)
      .field("sprintStrafeRoll", &AimBob::sprintStrafeRoll)
      .field("walkStrafeRoll", &AimBob::walkStrafeRoll)
      .field("lookRoll", &AimBob::lookRoll)
      .field("slowMoLookRoll", &AimBob::slowMoLookRoll)
      .field("swimLookRoll", &AimBob::swimLookRoll)
      .field("rollReturnSpeed", &AimBob::rollReturnSpeed)
      .field("rollReturnSpeedSwim", &AimBob::rollReturnSpeedSwim)
      .field("sideAmount", &AimBob::sideAmount)
      .field("raiseAmount", &AimBob::raiseAmount)
      .field("offsetSmoothing", &AimBob::offsetSmoothing)
      .state("landBob", &AimBob::landBob)
      .state("sideOffset", &AimBob::sideOffset)
      .state("raiseOffset", &AimBob::raiseOffset);
}

void AimBob::update() {
  const float dt = frameTime(*this);
  if (dt <= 0) return;
  // Without an input the targets stay zero, so the offsets ease back to rest.
  float side = 0, raise = 0;
  if (InputState* in = input.get()) {
    // Makes sure this frame's input is read even if InputState has not updated yet.
    in->refresh();
    side = in->lookX * sideAmount;
    raise = in->lookY * raiseAmount;
  }
  // At 10 per second a 0.02 s frame closes 0.2 of the gap; from 0.1 s on, the cap prevents
  // overshoot.
  const float follow = std::min(1.0f, offsetSmoothing * dt);
  sideOffset += (side - sideOffset) * follow;
  raiseOffset += (raise - raiseOffset) * follow;
}

}  // namespace kit
