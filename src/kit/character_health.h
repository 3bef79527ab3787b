#pragma once
// The shooter kit's damage receiver: hit points, damage, and a death event bound in the
// level (the kill counters count it). A dead character is removed after `destroyDelay`
// seconds so that the tagged objects the kill counters wait on stop counting; a negative
// delay keeps the body.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/registry.h"

namespace kit {

class CharacterHealth final : public platform::Component {
 public:
  float health = 100;
  platform::EditorEvent onDeath;  // raised once, when health falls to 0 or below
  float destroyDelay = 0;

  static void describe(platform::ClassBuilder<CharacterHealth>& b);

  // Takes `amount` hit points; the blow that brings health to 0 or below kills. A dead
  // character takes no more damage.
  void Damage(float amount);
  bool isDead() const { return dead_; }

 private:
  bool dead_ = false;
};

// "CharacterHealth".
void registerKitClasses(platform::ClassRegistry& registry);

}  // namespace kit
