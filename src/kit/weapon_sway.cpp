#include "kit/weapon_sway.h"

#include "kit/input_state.h"

namespace kit {

void WeaponSway::describe(platform::ClassBuilder<WeaponSway>& b) {
  b.field("input", &WeaponSway::input)
      .field("swayAmount", &WeaponSway::swayAmount)
      .field("maxSway", &WeaponSway::maxSway)
      .field("smoothing", &WeaponSway::smoothing)
      .field("restPosition", &WeaponSway::restPosition)
      .field("swayOffset", &WeaponSway::swayOffset)
      .field("bobOffset", &WeaponSway::bobOffset);
}

void WeaponSway::start() {}

void WeaponSway::update() {}

void WeaponSway::onDisable() {}

}  // namespace kit
