#include "kit/body_model.h"

#include "kit/look_controller.h"

namespace kit {

void BodyModel::describe(platform::ClassBuilder<BodyModel>& b) {
  b.field("look", &BodyModel::look)
      .field("lastFirstPersonTime", &BodyModel::lastFirstPersonTime)
      .field("visible", &BodyModel::visible);
}

void BodyModel::update() {}

}  // namespace kit
