/*
 * Fires an NPC's weapon at its behaviour's current target, as a melee blow or a scattered ray.
 * Fire checks the interval and the target, works out eye and aim points, reports the shot, and
 * passes whatever was hit to strike, which deals the damage and reports the hit. The behaviour
 * must sit on the same object as the weapon, since Fire looks for it there and does nothing
 * without it.
 */
#include "kit/npc_weapon.h"

#include "kit/character_health.h"
#include "kit/kit_support.h"
#include "kit/npc_behaviour.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/weapon_report.h"
#include "platform/physics/physics_system.h"

namespace kit {

namespace {

// `direction` turned by up to `degrees` about the vertical and about its own sideways axis.
platform::Vec3 scatter(platform::Random& random, const platform::Vec3& direction, float degrees) {
  if (!(degrees > 0)) return direction;
  const float yaw = random.range(-degrees, degrees);
  const float pitch = random.range(-degrees, degrees);
  const platform::Quat aim = platform::Quat::lookRotation(direction);
  // The scatter is turned in the frame of the aim, so it spreads around the target line. Both
  // angles are drawn separately: with 2 degrees, a shot can be off by 2 in yaw and 2 in pitch at
  // once.
  return aim * (platform::Quat::euler(pitch, yaw, 0) * platform::Vec3::forward());
}

}  // namespace

void NpcWeapon::describe(platform::ClassBuilder<NpcWeapon>& b) {
  b.field("weaponName", &NpcWeapon::weaponName)
      .field("damage", &NpcWeapon::damage)
      .field("range", &NpcWeapon::range)
      .field("fireInterval", &NpcWeapon::fireInterval)
      .field("melee", &NpcWeapon::melee)
      .field("meleeRange", &NpcWeapon::meleeRange)
      .field("spread", &NpcWeapon::spread)
      .field("fireSound", &NpcWeapon::fireSound)
      .uses(platform::FieldUse::AudioClip)
      .field("lastFireTime", &NpcWeapon::lastFireTime)
      .field("lastHit", &NpcWeapon::lastHit)
      .uses(platform::FieldUse::Optional)
      .op("Fire", &NpcWeapon::Fire);
}

void NpcWeapon::Fire() {
  const float now = gameTime(*this);
  if (now < lastFireTime + fireInterval) return;
  platform::GameObject& self = gameObject();
  const auto* npc = self.getComponent<NpcBehaviour>();
  if (!npc) return;
  const NpcProfile me = npc->profile();
  platform::GameObject* target = me.target.get();
  if (!target) return;
  // The interval starts only here, so a call without a target costs no waiting time. With an
  // interval of 0.5, a shot at 10 blocks calls until 10.5.
  lastFireTime = now;
  // Cleared for each shot, so a miss leaves it empty rather than naming an earlier victim.
  lastHit = {};
  if (!fireSound.empty()) platform::playClipAtPoint(engine(), fireSound, self.position());

  const platform::Vec3 eye = self.position() + platform::Vec3::up() * me.eyeHeight;
  const platform::Vec3 aim = target->position() + target->up() * me.targetEyeHeight;
  if (melee) {
    const platform::Vec3 direction = platform::normalized(aim - eye);
    // Reach is measured between the two objects' positions, not from eye to aim point, so the eye
    // heights do not shorten it.
    const bool reaches = platform::distance(self.position(), target->position()) <= meleeRange;
    platform::reportShot(engine(), {self.ref(), weaponName, eye, direction,
                                    reaches ? aim : eye + direction * meleeRange, reaches, false});
    if (reaches) strike(*target, aim, direction);
    return;
  }
  const platform::Vec3 direction =
      scatter(engine().random(), platform::normalized(aim - eye), spread);
  // Without a physics system no hit is found, and the shot is still reported as a miss ending at
  // full range.
  auto* physics = engine().system<platform::PhysicsSystem>();
  std::optional<platform::RaycastHit> first;
  if (physics) {
    for (const platform::RaycastHit& hit : physics->raycastAll(eye, direction, range, hitMask)) {
      const platform::GameObject* struck = hit.object.get();
      // A character's shots pass its own colliders.
      if (!struck || struck->isWithin(self)) continue;
      first = hit;
      break;
    }
  }
  platform::reportShot(engine(),
                       {self.ref(), weaponName, eye, direction,
                        first ? first->point : eye + direction * range, first.has_value(), true});
  if (platform::GameObject* struck = first ? first->object.get() : nullptr)
    strike(*struck, first->point, direction);
}

void NpcWeapon::strike(platform::GameObject& victim, const platform::Vec3& point,
                       const platform::Vec3& direction) {
  // The collider struck may belong to a child of the character, so the health is looked for up the
  // hierarchy; scenery without one takes no damage and yields no hit report.
  auto* health = victim.getComponentInParent<CharacterHealth>();
  if (!health) return;
  lastHit = health->object();
  const float taken = health->applyDamage({damage, gameObject().ref(), point, direction});
  // After the damage, so that the report tells what the blow took.
  platform::reportHit(engine(), {gameObject().ref(), weaponName, lastHit, taken, point});
}

}  // namespace kit
