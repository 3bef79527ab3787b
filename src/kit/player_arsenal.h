#pragma once
// "PlayerArsenal": the player's weapons, on the weapon object (a child of the main camera, so
// the weapons turn with the view). The weapons are the WeaponState components of its child
// objects, in child order; the current one's object is active, the others inactive.
// "NextWeapon" switches to the next weapon; a new weapon cannot fire until its `readyTime`
// after the switch. "Grenade" throws an off-hand grenade (while `offhandThrowActive` the
// current weapon does not fire).
//
// Shots are rays from the view object (the weapon object's parent unless set) and name the
// owner (the player object) as the one who fired.
//
// "Melee" with a gun in hand switches to the first melee weapon and swings it once it is
// ready. A grenade flies along the view up to `grenadeRange` (less where something is in the
// way), drops to the ground there and bursts `grenadeFuse` seconds after the throw, hurting
// every character within `grenadeRadius` (its colliders reached, its position within) that
// the level's solid geometry does not shield.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace kit {

class CharacterHealth;
class InputState;
class PlayerVitals;
class WeaponState;

class PlayerArsenal final : public platform::Component {
 public:
  // ---- references and settings (level data) ----
  platform::Ref<InputState> input;
  platform::Ref<PlayerVitals> vitals;
  platform::ObjectRef owner;       // the player object: who fires
  platform::ObjectRef viewObject;  // where shots start and which way they go
  int startWeapon = 0;             // index among the weapons
  int grenades = 3;
  float grenadeFuse = 1.5f;      // seconds from the throw to the blast
  float grenadeRange = 12.0f;    // how far in front of the view it lands, at most
  float grenadeRadius = 5.0f;    // blast radius
  float grenadeDamage = 120.0f;  // at the centre, falling off to 0 at the radius
  float throwTime = 0.6f;        // seconds the off-hand throw keeps the weapon down
  // What shields a character from a blast: the level's geometry (Default) and invisible walls.
  std::uint32_t blastBlockers = (1u << 0) | (1u << 13);

  // ---- state ----
  std::vector<platform::Ref<WeaponState>> weapons;
  int currentWeapon = 0;
  platform::Ref<WeaponState> current;  // the current weapon behaviour
  float switchTime = -100;             // game time of the last weapon switch
  bool offhandThrowActive = false;
  float throwEndTime = -100;  // game time the off-hand throw ends
  bool swingQueued = false;   // "Melee" with a gun: the melee weapon swings once ready
  // The last time one of its shots, strikes or blasts took health from a character, and
  // whether that blow killed (the HUD's hit marker).
  float lastHitTime = -100;
  bool lastHitKilled = false;

  void start() override;
  void update() override;
  static void describe(platform::ClassBuilder<PlayerArsenal>& b);

  // Makes weapon `index` current (its object active, the others inactive).
  void selectWeapon(int index);
  // Gives ammunition to the weapon with this name (pick-ups), returns whether one took it.
  bool addAmmo(const std::string& weaponName, int rounds);
  // Throws an off-hand grenade now if one is left and no throw is under way.
  bool throwGrenade();

  // Where shots start and which way they go; who fires them (empty: nobody in particular).
  platform::GameObject* view() const;
  platform::ObjectRef shooter() const;
  // One of its weapons has just hurt `victim`.
  void noteHit(const CharacterHealth& victim);

 private:
  platform::Routine Burst(platform::Vec3 at);
  void burst(const platform::Vec3& at);
  bool grenadeWasHeld_ = false;
};

}  // namespace kit
