/*
 * Decides which faction numbers fight each other and how high on the player an NPC aims; a capsule
 * 2 high gives 0.5.
 */
#include "kit/npc_behaviour.h"

#include "kit/player_motor.h"

namespace kit {

bool hostileFactions(int a, int b) {
  const auto known = [](int f) { return f >= 1 && f <= 3; };
  return known(a) && known(b) && a != b;
}

float playerAimHeight(const PlayerMotor* motor) {
  const platform::CharacterController* capsule = motor ? motor->capsule.get() : nullptr;
  return capsule ? 0.25f * capsule->height : 0.0f;
}

}  // namespace kit
