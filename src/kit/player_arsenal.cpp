#include "kit/player_arsenal.h"

#include "kit/input_state.h"
#include "kit/player_vitals.h"
#include "kit/weapon_state.h"

namespace kit {

void PlayerArsenal::describe(platform::ClassBuilder<PlayerArsenal>& b) {
  b.field("input", &PlayerArsenal::input)
      .field("vitals", &PlayerArsenal::vitals)
      .field("owner", &PlayerArsenal::owner)
      .field("viewObject", &PlayerArsenal::viewObject)
      .field("startWeapon", &PlayerArsenal::startWeapon)
      .field("grenades", &PlayerArsenal::grenades)
      .field("grenadeFuse", &PlayerArsenal::grenadeFuse)
      .field("grenadeRange", &PlayerArsenal::grenadeRange)
      .field("grenadeRadius", &PlayerArsenal::grenadeRadius)
      .field("grenadeDamage", &PlayerArsenal::grenadeDamage)
      .field("throwTime", &PlayerArsenal::throwTime)
      .field("weapons", &PlayerArsenal::weapons)
      .field("currentWeapon", &PlayerArsenal::currentWeapon)
      .field("current", &PlayerArsenal::current)
      .field("switchTime", &PlayerArsenal::switchTime)
      .field("offhandThrowActive", &PlayerArsenal::offhandThrowActive);
}

void PlayerArsenal::start() {}

void PlayerArsenal::update() {}

void PlayerArsenal::selectWeapon(int index) { (void)index; }

bool PlayerArsenal::addAmmo(const std::string& weaponName, int rounds) {
  (void)weaponName;
  (void)rounds;
  return false;
}

}  // namespace kit
