#include "kit/player_motor.h"

#include "kit/input_state.h"
#include "kit/look_controller.h"

namespace kit {

void PlayerMotor::describe(platform::ClassBuilder<PlayerMotor>& b) {
  b.field("capsule", &PlayerMotor::capsule)
      .field("input", &PlayerMotor::input)
      .field("look", &PlayerMotor::look)
      .field("leanObject", &PlayerMotor::leanObject)
      .field("leanCollider", &PlayerMotor::leanCollider)
      .field("rootObject", &PlayerMotor::rootObject)
      .field("walkSpeed", &PlayerMotor::walkSpeed)
      .field("sprintSpeed", &PlayerMotor::sprintSpeed)
      .field("crouchSpeed", &PlayerMotor::crouchSpeed)
      .field("proneSpeed", &PlayerMotor::proneSpeed)
      .field("backwardFactor", &PlayerMotor::backwardFactor)
      .field("acceleration", &PlayerMotor::acceleration)
      .field("airControl", &PlayerMotor::airControl)
      .field("jumpSpeed", &PlayerMotor::jumpSpeed)
      .field("gravity", &PlayerMotor::gravity)
      .field("maxFallSpeed", &PlayerMotor::maxFallSpeed)
      .field("stepHeight", &PlayerMotor::stepHeight)
      .field("slopeLimit", &PlayerMotor::slopeLimit)
      .field("skinWidth", &PlayerMotor::skinWidth)
      .field("standHeight", &PlayerMotor::standHeight)
      .field("crouchHeight", &PlayerMotor::crouchHeight)
      .field("proneHeight", &PlayerMotor::proneHeight)
      .field("standEyeHeight", &PlayerMotor::standEyeHeight)
      .field("crouchEyeHeight", &PlayerMotor::crouchEyeHeight)
      .field("proneEyeHeight", &PlayerMotor::proneEyeHeight)
      .field("eyeSmoothTime", &PlayerMotor::eyeSmoothTime)
      .field("leanDistance", &PlayerMotor::leanDistance)
      .field("leanSpeed", &PlayerMotor::leanSpeed)
      .field("crushRise", &PlayerMotor::crushRise)
      .field("stance", &PlayerMotor::stance)
      .field("grounded", &PlayerMotor::grounded)
      .field("crouched", &PlayerMotor::crouched)
      .field("prone", &PlayerMotor::prone)
      .field("moving", &PlayerMotor::moving)
      .field("sprintActive", &PlayerMotor::sprintActive)
      .field("jumping", &PlayerMotor::jumping)
      .field("swimming", &PlayerMotor::swimming)
      .field("fallingDistance", &PlayerMotor::fallingDistance)
      .field("landedTime", &PlayerMotor::landedTime)
      .field("eyeHeightTarget", &PlayerMotor::eyeHeightTarget)
      .field("eyeHeightSmoothTime", &PlayerMotor::eyeHeightSmoothTime)
      .field("inputX", &PlayerMotor::inputX)
      .field("inputY", &PlayerMotor::inputY)
      .field("velocity", &PlayerMotor::velocity)
      .field("leanAmount", &PlayerMotor::leanAmount)
      .field("leanOffset", &PlayerMotor::leanOffset)
      .field("dropTime", &PlayerMotor::dropTime);
}

void PlayerMotor::awake() {}

void PlayerMotor::update() {}

bool PlayerMotor::setStance(Stance wanted) {
  (void)wanted;
  return false;
}

void PlayerMotor::teleport(const platform::Vec3& position) { (void)position; }

}  // namespace kit
