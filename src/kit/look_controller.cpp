#include "kit/look_controller.h"

#include "kit/input_state.h"

namespace kit {

void LookController::describe(platform::ClassBuilder<LookController>& b) {
  b.field("input", &LookController::input)
      .field("sensitivity", &LookController::sensitivity)
      .field("minPitch", &LookController::minPitch)
      .field("maxPitch", &LookController::maxPitch)
      .field("recoilRecovery", &LookController::recoilRecovery)
      .field("yaw", &LookController::yaw)
      .field("pitch", &LookController::pitch)
      .field("pitchRecoil", &LookController::pitchRecoil)
      .field("yawRecoil", &LookController::yawRecoil)
      .field("yawDelta", &LookController::yawDelta)
      .field("lastMovedTime", &LookController::lastMovedTime)
      .field("thirdPerson", &LookController::thirdPerson)
      .field("idleRotate", &LookController::idleRotate);
}

void LookController::start() {}

void LookController::update() {}

void LookController::kick(float pitchDegrees, float yawDegrees) {
  (void)pitchDegrees;
  (void)yawDegrees;
}

void LookController::setView(float yawDegrees, float pitchDegrees) {
  (void)yawDegrees;
  (void)pitchDegrees;
}

}  // namespace kit
