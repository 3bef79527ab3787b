#include "kit/input_state.h"

namespace kit {

void InputState::describe(platform::ClassBuilder<InputState>& b) {
  b.field("moveX", &InputState::moveX)
      .field("moveY", &InputState::moveY)
      .field("lookX", &InputState::lookX)
      .field("lookY", &InputState::lookY)
      .field("firePress", &InputState::firePress)
      .field("fireHold", &InputState::fireHold)
      .field("grenadeHold", &InputState::grenadeHold)
      .field("meleePress", &InputState::meleePress)
      .field("aimHold", &InputState::aimHold)
      .field("jumpPress", &InputState::jumpPress)
      .field("crouchPress", &InputState::crouchPress)
      .field("pronePress", &InputState::pronePress)
      .field("sprintHold", &InputState::sprintHold)
      .field("leanLeftHold", &InputState::leanLeftHold)
      .field("leanRightHold", &InputState::leanRightHold)
      .field("toggleCameraPress", &InputState::toggleCameraPress)
      .field("toggleCameraHold", &InputState::toggleCameraHold)
      .field("usePress", &InputState::usePress)
      .field("useHold", &InputState::useHold)
      .field("reloadPress", &InputState::reloadPress)
      .field("nextWeaponPress", &InputState::nextWeaponPress)
      .field("orderPress", &InputState::orderPress);
}

void InputState::update() {}

void InputState::onDisable() {}

void InputState::refresh() {}

}  // namespace kit
