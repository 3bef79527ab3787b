#pragma once
// "NpcWeapon": an NPC's weapon, on the NPC's own object. Fire() makes one attack of the
// weapon's kind toward the NPC's current target, at most one per `fireInterval` seconds:
// - a gun casts a ray from the NPC's eye point toward the target's aim point, turned by up to
//   `spread` degrees each way (the engine's seeded random numbers), `range` long, against
//   `hitMask`; the first thing it meets that is not part of the NPC is hit;
// - a melee weapon strikes the target when it stands within `meleeRange` of the NPC.
// A hit on a character (its CharacterHealth, on the object hit or an ancestor) takes
// `damage` hit points from it, naming the NPC as the attacker. Every shot and every hit is
// reported on the engine's timeline. Without a target the weapon does nothing.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace kit {

class NpcWeapon final : public platform::Component {
 public:
  // ---- level data ----
  std::string weaponName = "Rifle";  // as the timeline names it
  float damage = 10.0f;
  float range = 60.0f;
  float fireInterval = 0.5f;  // seconds
  bool melee = false;
  float meleeRange = 1.5f;
  float spread = 1.5f;                  // degrees
  std::uint32_t hitMask = 0xFFFFFFFBu;  // every layer but 2
  std::string fireSound;                // played where the NPC stands, if set

  // ---- state ----
  float lastFireTime = -100;  // game time of the last attack
  platform::ObjectRef lastHit;

  static void describe(platform::ClassBuilder<NpcWeapon>& b);

  // One attack now, if the rate allows and the NPC has a target.
  void Fire();

 private:
  void strike(platform::GameObject& victim, const platform::Vec3& point,
              const platform::Vec3& direction);
};

}  // namespace kit
