#pragma once
// "BodyModel": the player's visible body, on a child of the player object. It is shown in
// third person and hidden in first person (the window draws it only while `visible`); the
// camera records when it last switched back to first person, and the body stays hidden from
// then on. An Animator on the body's object is told how the player moves, for the clips it
// plays: the Float "Speed" (the motor's speed over the ground, m/s) and the Bool "Grounded",
// when the machine has them (neither shows on the timeline).

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace kit {

class LookController;

class BodyModel final : public platform::Component {
 public:
  platform::Ref<LookController> look;

  // ---- state ----
  float lastFirstPersonTime = -100;  // written by the camera
  bool visible = false;
  float thirdPersonSince = -100;  // game time the view last went to third person

  void update() override;
  static void describe(platform::ClassBuilder<BodyModel>& b);

 private:
  bool wasThirdPerson_ = false;
};

}  // namespace kit
