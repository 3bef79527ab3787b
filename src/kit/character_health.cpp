#include "kit/character_health.h"

#include "kit/aim_bob.h"
#include "kit/body_model.h"
#include "kit/input_state.h"
#include "kit/look_controller.h"
#include "kit/origin_shifter.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/player_vitals.h"
#include "kit/view_anim_values.h"
#include "kit/weapon_state.h"
#include "kit/weapon_sway.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kit {

void CharacterHealth::describe(platform::ClassBuilder<CharacterHealth>& b) {
  b.field("health", &CharacterHealth::health)
      .field("onDeath", &CharacterHealth::onDeath)
      .field("destroyDelay", &CharacterHealth::destroyDelay)
      .op("Damage", &CharacterHealth::Damage);
}

void CharacterHealth::Damage(float amount) {
  if (dead_) return;
  health -= amount;
  if (health > 0) return;
  dead_ = true;
  onDeath.invoke();
  if (destroyDelay >= 0) engine().destroy(gameObject(), destroyDelay);
}

void registerKitClasses(platform::ClassRegistry& registry) {
  registry.add<CharacterHealth>("CharacterHealth");
  registry.add<InputState>("InputState");
  registry.add<PlayerMotor>("PlayerMotor");
  registry.add<LookController>("LookController");
  registry.add<AimBob>("AimBob");
  registry.add<ViewAnimValues>("ViewAnimValues");
  registry.add<WeaponSway>("WeaponSway");
  registry.add<PlayerVitals>("PlayerVitals");
  registry.add<PlayerArsenal>("PlayerArsenal");
  registry.add<WeaponState>("WeaponState");
  registry.add<OriginShifter>("OriginShifter");
  registry.add<BodyModel>("BodyModel");
}

}  // namespace kit
