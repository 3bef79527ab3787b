#include "kit/body_model.h"

#include "kit/kit_support.h"
#include "kit/look_controller.h"
#include "kit/player_motor.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"

namespace kit {

void BodyModel::describe(platform::ClassBuilder<BodyModel>& b) {
  b.field("look", &BodyModel::look)
      .state("lastFirstPersonTime", &BodyModel::lastFirstPersonTime)
      .state("visible", &BodyModel::visible)
      .state("thirdPersonSince", &BodyModel::thirdPersonSince);
}

void BodyModel::update() {
  const LookController* l = look.get();
  const bool thirdPerson = l && l->thirdPerson;
  if (thirdPerson && !wasThirdPerson_) thirdPersonSince = gameTime(*this);
  wasThirdPerson_ = thirdPerson;
  // The camera marks the end of its way back to first person before the view turns its
  // third-person flag off: from that moment the body is gone.
  visible = thirdPerson && lastFirstPersonTime < thirdPersonSince;

  platform::Animator* animator = gameObject().getComponent<platform::Animator>();
  const PlayerMotor* motor = gameObject().getComponentInParent<PlayerMotor>();
  if (!animator || !motor) return;
  const platform::Vec3 v = motor->velocity;
  if (animator->hasParameter("Speed"))
    animator->setFloat("Speed", platform::length(platform::Vec3{v.x, 0, v.z}));
  if (animator->hasParameter("Grounded")) animator->setBool("Grounded", motor->grounded);
}

}  // namespace kit
