#pragma once
// "ViewAnimValues": the animated view offsets of the camera rig (on the main camera's
// parent): a walking bob whose phase runs with the distance the player walks, faster and
// wider while sprinting, smaller while crouched or prone, at rest while the player stands
// still or is in the air. The camera reads the position (x sideways, y up, metres) and the
// angles (degrees, added to the view each frame and returning to rest) and scales them with
// AimBob's amounts.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace kit {

class PlayerMotor;

class ViewAnimValues final : public platform::Component {
 public:
  platform::Ref<PlayerMotor> motor;

  // ---- settings (level data) ----
  float stepLength = 1.6f;  // metres of walking per bob cycle (two steps)
  float walkPosAmount = 0.04f;
  float sprintPosAmount = 0.07f;
  float walkAngleAmount = 0.08f;
  float sprintAngleAmount = 0.15f;
  float settleSpeed = 6.0f;  // 1/s: how fast the bob fades in and out

  // ---- state: the animated values ----
  float camPosX = 0;
  float camPosY = 0;
  float camAngleX = 0;
  float camAngleY = 0;
  float camAngleZ = 0;
  float phase = 0;   // radians
  float weight = 0;  // how much of the bob shows, fading in and out with walking

  void update() override;
  static void describe(platform::ClassBuilder<ViewAnimValues>& b);
};

}  // namespace kit
