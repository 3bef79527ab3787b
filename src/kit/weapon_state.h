#pragma once
// "WeaponState": one weapon's behaviour (on a child of the weapon object). A gun fires rays
// from the arsenal's view object against `hitMask`, at most one shot per `fireInterval`,
// while it has rounds in the magazine; a melee weapon strikes what lies within `meleeRange`
// `meleeSwingDelay` seconds after the swing begins. A hit damages the CharacterHealth of
// the object hit (or of its body object), naming the arsenal's owner as the attacker. Every
// shot and hit is reported (platform::reportShot, reportHit) for the engine's timeline.
//
// It acts on the arsenal's input while it is the current weapon (its object is active):
// "Fire" shoots (held, for an automatic), "Reload" refills the magazine from the reserve,
// and a shot with an empty magazine reloads; a melee weapon swings on "Fire" or "Melee".
// Shots ignore trigger volumes and the owner's own colliders.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace kit {

class PlayerArsenal;

class WeaponState final : public platform::Component {
 public:
  // ---- settings (level data) ----
  std::string weaponName = "Pistol";
  float damage = 25.0f;
  float range = 100.0f;
  float fireInterval = 0.25f;  // seconds between shots
  bool automatic = false;      // keeps firing while "Fire" is held
  int magazineSize = 12;
  int ammo = 12;  // rounds in the magazine
  int reserveAmmo = 48;
  float reloadTime = 1.2f;
  float readyTime = 0.5f;  // seconds after a switch before it can fire
  bool melee = false;
  float meleeRange = 1.8f;
  float meleeSwingDelay = 0;  // seconds from the start of a swing to the strike; 0 for guns
  bool canAim = true;
  bool firstPersonWhenAiming = false;  // a scope: aiming in third person switches to first
  bool silentShots = false;            // NPCs do not hear them
  float recoilPitch = 1.5f;            // degrees of view kick per shot
  float recoilYaw = 0.3f;
  float spread = 1.0f;                  // degrees of random spread from the hip
  float aimSpread = 0.1f;               // while aiming down the sights
  std::uint32_t hitMask = 0xFFFFFFFBu;  // every layer but 2
  std::string fireSound;
  // The model shown in the player's hand in first person, by name ("pistol", "rifle",
  // "knife"); empty: none, and the window says so once.
  std::string viewModel;

  // ---- state ----
  float shotStartTime = -100;          // game time this weapon last began firing
  float lastAttackReleaseTime = -100;  // game time "Fire" (or "Melee") was last released
  float lastShotTime = -100;
  bool reloading = false;
  float reloadEndTime = 0;

  bool swinging = false;        // a melee swing under way, its strike still to come
  float swingStartTime = -100;  // game time the swing began

  void update() override;
  void onDisable() override;
  static void describe(platform::ClassBuilder<WeaponState>& b);

  // Fires one shot or swing now if the weapon may (ready, not reloading, rounds left, rate).
  // True when it fired.
  bool tryFire();
  void reload();
  // Ready after the switch to it, not reloading, not swinging.
  bool ready() const;
  // The arsenal on the weapon object above, or null.
  PlayerArsenal* arsenal() const;
  // Who fires it: the arsenal's owner, or nobody.
  platform::ObjectRef shooterRef() const;

 private:
  void shoot();
  void strike();
  void finishReload();
  // Fires along the ray: the shot is reported with where it stopped, then what it met first
  // takes the damage (a character's health) and the hit is reported.
  void fireAlong(const platform::Vec3& from, const platform::Vec3& dir, float reach, float radius);
  bool saidNoArsenal_ = false;
};

}  // namespace kit
