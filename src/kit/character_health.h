#pragma once
// "CharacterHealth": the shooter kit's damage receiver: hit points, damage with the one who
// dealt it, and a death event bound in the level (the kill counters count it). A dead
// character is removed after `destroyDelay` seconds so that the tagged objects the kill
// counters wait on stop counting; a negative delay keeps the body.
//
// Other components on the same object learn of every blow through DamageListener: the
// player's vitals (death screen), an NPC's behaviour (who attacked it, more damage from
// behind, recycling the body instead of destroying it).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace kit {

struct DamageInfo {
  float amount = 0;
  platform::ObjectRef attacker;  // the character that dealt it (player or NPC); may be empty
  platform::Vec3 point;          // where it struck, world space
  platform::Vec3 direction;      // the way the blow travelled (unit length, or zero)
};

class DamageListener {
 public:
  virtual ~DamageListener() = default;
  // Before the blow is taken: a factor on its amount.
  virtual float damageFactor(const DamageInfo&) const { return 1; }
  // After the blow was taken (also the killing one, before died()), with the amount taken.
  virtual void damaged(const DamageInfo&) {}
  // The character died of this blow (after `onDeath` was raised). True when the listener
  // takes care of the body itself (recycling it); otherwise it is destroyed after
  // `destroyDelay`.
  virtual bool died(const DamageInfo&) { return false; }
};

class CharacterHealth final : public platform::Component {
 public:
  float health = 100;
  float maxHealth = 100;
  platform::EditorEvent onDeath;  // raised once, when health falls to 0 or below
  float destroyDelay = 0;

  // ---- state ----
  platform::ObjectRef lastAttacker;  // who dealt the last blow
  float lastDamageTime = -100;       // game time of the last blow
  float lastDamage = 0;              // what the last blow took
  platform::Vec3 lastBlowDirection;  // the way it travelled (zero when it came from nowhere)

  static void describe(platform::ClassBuilder<CharacterHealth>& b);

  // Takes `amount` hit points from nobody in particular (level bindings, scripts).
  void Damage(float amount);
  // Takes a blow; the one that brings health to 0 or below kills. A dead character takes
  // no more damage. Returns the hit points actually taken: the blow's amount times the
  // listeners' factors, at most what was left.
  float applyDamage(const DamageInfo& blow);
  bool isDead() const { return dead_; }

 private:
  bool dead_ = false;
};

// The character a hit on `collider` reaches: the health on the collider's object or above
// it, else the one on `object` (the collider's body object). Null when neither has one.
CharacterHealth* healthOfHit(const platform::ComponentRef& collider,
                             const platform::ObjectRef& object);

// Every shooter-kit class a level may place.
void registerKitClasses(platform::ClassRegistry& registry);

}  // namespace kit
