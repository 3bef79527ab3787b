#include "kit/view_anim_values.h"

#include "kit/player_motor.h"

namespace kit {

void ViewAnimValues::describe(platform::ClassBuilder<ViewAnimValues>& b) {
  b.field("motor", &ViewAnimValues::motor)
      .field("stepLength", &ViewAnimValues::stepLength)
      .field("walkPosAmount", &ViewAnimValues::walkPosAmount)
      .field("sprintPosAmount", &ViewAnimValues::sprintPosAmount)
      .field("walkAngleAmount", &ViewAnimValues::walkAngleAmount)
      .field("sprintAngleAmount", &ViewAnimValues::sprintAngleAmount)
      .field("settleSpeed", &ViewAnimValues::settleSpeed)
      .field("camPosX", &ViewAnimValues::camPosX)
      .field("camPosY", &ViewAnimValues::camPosY)
      .field("camAngleX", &ViewAnimValues::camAngleX)
      .field("camAngleY", &ViewAnimValues::camAngleY)
      .field("camAngleZ", &ViewAnimValues::camAngleZ)
      .field("phase", &ViewAnimValues::phase);
}

void ViewAnimValues::update() {}

}  // namespace kit
