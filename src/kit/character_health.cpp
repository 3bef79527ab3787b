/*
 * Turns blows into lost hit points, finds which character a hit belongs to, and registers the
 * kit's component classes. A blow runs through the listeners on the same object three times: first
 * for their factors, then with the amount taken, and on a killing blow once more after the death
 * event, to settle who removes the body.
 */
#include "kit/character_health.h"

#include "kit/aim_bob.h"
#include "kit/body_model.h"
#include "kit/input_state.h"
#include "kit/kit_support.h"
#include "kit/look_controller.h"
#include "kit/origin_shifter.h"
#include "kit/player_arsenal.h"
#include "kit/player_hud.h"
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
      .field("maxHealth", &CharacterHealth::maxHealth)
      .field("onDeath", &CharacterHealth::onDeath)
      .field("destroyDelay", &CharacterHealth::destroyDelay)
      .state("lastAttacker", &CharacterHealth::lastAttacker)
      .state("lastDamageTime", &CharacterHealth::lastDamageTime)
      .state("lastDamage", &CharacterHealth::lastDamage)
      .state("lastBlowDirection", &CharacterHealth::lastBlowDirection)
      .op("Damage", &CharacterHealth::Damage);
}

void CharacterHealth::Damage(float amount) { applyDamage(DamageInfo{amount, {}, {}, {}}); }

float CharacterHealth::applyDamage(const DamageInfo& blow) {
  // Written as a negation so that NaN is turned away along with zero and negative amounts; a
  // negative blow therefore cannot heal.
  if (dead_ || !(blow.amount > 0)) return 0;
  // The listeners are the other components of this object that care (the player's vitals, an
  // NPC's behaviour); a hook may remove components, so they are gathered first.
  const platform::ObjectRef self = object();
  std::vector<platform::ComponentRef> listeners;
  for (const auto& c : gameObject().components())
    if (dynamic_cast<DamageListener*>(c.get())) listeners.push_back(c->ref());
  const auto each = [&listeners](const auto& fn) {
    // References are resolved afresh on every pass, so one that no longer yields a listener is
    // passed over.
    for (const platform::ComponentRef& r : listeners)
      if (auto* l = dynamic_cast<DamageListener*>(r.get())) fn(*l);
  };
  float factor = 1;
  each([&](DamageListener& l) { factor *= l.damageFactor(blow); });
  // The listeners hear the blow as it was taken: scaled, and no more than was left.
  DamageInfo taken = blow;
  // With 30 health left, a blow of 20 and factors 2 and 1 give 40, cut to 30, which kills. A
  // negative product counts as 0, yet the blow is still recorded and announced.
  taken.amount = std::min(std::max(blow.amount * factor, 0.0f), health);
  health -= taken.amount;
  lastAttacker = blow.attacker;
  lastDamageTime = gameTime(*this);
  lastDamage = taken.amount;
  lastBlowDirection = blow.direction;
  each([&](DamageListener& l) { l.damaged(taken); });
  if (health > 0) return taken.amount;
  health = 0;
  // Set before the event, so damage dealt from a death handler returns 0 at once and cannot raise
  // a second death.
  dead_ = true;
  // The kill counters are bound here.
  onDeath.invoke();
  bool keptBody = false;
  // The call stands left of the `||`, so later listeners still hear of the death after one has
  // claimed the body.
  each([&](DamageListener& l) { keptBody = l.died(taken) || keptBody; });
  if (platform::GameObject* body = self.get(); body && !keptBody && destroyDelay >= 0)
    engine().destroy(*body, destroyDelay);
  return taken.amount;
}

CharacterHealth* healthOfHit(const platform::ComponentRef& collider,
                             const platform::ObjectRef& object) {
  // The collider's side searches up through parents; the fallback looks only at the object itself.
  if (const platform::Component* c = collider.get())
    if (auto* h = c->gameObject().getComponentInParent<CharacterHealth>()) return h;
  platform::GameObject* body = object.get();
  return body ? body->getComponent<CharacterHealth>() : nullptr;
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
  registry.add<PlayerHud>("PlayerHud");
}

}  // namespace kit
