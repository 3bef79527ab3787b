#include "kit/player_vitals.h"

#include "kit/input_state.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"

namespace kit {

void PlayerVitals::describe(platform::ClassBuilder<PlayerVitals>& b) {
  b.field("weaponObj", &PlayerVitals::weaponObj)
      .field("input", &PlayerVitals::input)
      .field("motor", &PlayerVitals::motor)
      .field("health", &PlayerVitals::health)
      .field("deathScreen", &PlayerVitals::deathScreen)
      .field("onPlayerDeath", &PlayerVitals::onPlayerDeath)
      .field("useDistance", &PlayerVitals::useDistance)
      .field("removePrefabRoot", &PlayerVitals::removePrefabRoot)
      .field("zoomed", &PlayerVitals::zoomed)
      .field("dead", &PlayerVitals::dead);
}

void PlayerVitals::awake() {}

void PlayerVitals::update() {}

bool PlayerVitals::died(const DamageInfo& blow) {
  (void)blow;
  return false;
}

void PlayerVitals::use() {}

}  // namespace kit
