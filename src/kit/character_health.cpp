#include "kit/character_health.h"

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
}

}  // namespace kit
