#include "kit/weapon_state.h"

#include "kit/player_arsenal.h"

namespace kit {

void WeaponState::describe(platform::ClassBuilder<WeaponState>& b) {
  b.field("weaponName", &WeaponState::weaponName)
      .field("damage", &WeaponState::damage)
      .field("range", &WeaponState::range)
      .field("fireInterval", &WeaponState::fireInterval)
      .field("automatic", &WeaponState::automatic)
      .field("magazineSize", &WeaponState::magazineSize)
      .field("ammo", &WeaponState::ammo)
      .field("reserveAmmo", &WeaponState::reserveAmmo)
      .field("reloadTime", &WeaponState::reloadTime)
      .field("readyTime", &WeaponState::readyTime)
      .field("melee", &WeaponState::melee)
      .field("meleeRange", &WeaponState::meleeRange)
      .field("meleeSwingDelay", &WeaponState::meleeSwingDelay)
      .field("canAim", &WeaponState::canAim)
      .field("firstPersonWhenAiming", &WeaponState::firstPersonWhenAiming)
      .field("silentShots", &WeaponState::silentShots)
      .field("recoilPitch", &WeaponState::recoilPitch)
      .field("recoilYaw", &WeaponState::recoilYaw)
      .field("spread", &WeaponState::spread)
      .field("aimSpread", &WeaponState::aimSpread)
      .field("fireSound", &WeaponState::fireSound)
      .field("shotStartTime", &WeaponState::shotStartTime)
      .field("lastAttackReleaseTime", &WeaponState::lastAttackReleaseTime)
      .field("lastShotTime", &WeaponState::lastShotTime)
      .field("reloading", &WeaponState::reloading)
      .field("reloadEndTime", &WeaponState::reloadEndTime);
}

void WeaponState::update() {}

bool WeaponState::tryFire() { return false; }

void WeaponState::reload() {}

}  // namespace kit
