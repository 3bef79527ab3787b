#pragma once
// "BodyModel": the player's visible body, on a child of the player object. It is shown in
// third person and hidden in first person (the window draws it only while `visible`); the
// camera records when it last switched back to first person, and the body stays hidden from
// then on.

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
