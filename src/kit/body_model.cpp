#include "kit/body_model.h"

#include "kit/kit_support.h"
#include "kit/look_controller.h"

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
}

}  // namespace kit
