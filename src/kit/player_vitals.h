#pragma once
// "PlayerVitals": the player (on the player object, beside its CharacterHealth). It names
// the weapon object, tells whether the player aims down the sights, carries out the use
// action, and handles the player's death.
//
// Use: when "Use" goes down, a ray from the view (the main camera) of `useDistance` finds
// what the player looks at; every component of that object (or of its body object) with a
// registered operation "OnUse" runs it. NPCs answer it with the follow/stay command.
//
// Death: when the player's health runs out the player stops moving and shooting, the
// `deathScreen` object (the level's mission-failed screen) is switched on and `onPlayerDeath`
// is raised.

#include "kit/character_health.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace kit {

class InputState;
class PlayerMotor;
class PlayerArsenal;

class PlayerVitals final : public platform::Component, public DamageListener {
 public:
  // ---- references and settings (level data) ----
  platform::ObjectRef weaponObj;  // carries the PlayerArsenal and the WeaponSway
  platform::Ref<InputState> input;
  platform::Ref<PlayerMotor> motor;
  platform::Ref<CharacterHealth> health;
  platform::ObjectRef deathScreen;
  platform::EditorEvent onPlayerDeath;
  float useDistance = 2.5f;
  // The player object is taken out of its template root when the level starts, so that it
  // moves on its own; the camera smooths the view relative to where the rig expects it.
  bool removePrefabRoot = true;

  // ---- state ----
  bool zoomed = false;  // aiming down the sights
  bool dead = false;

  void awake() override;
  void update() override;
  static void describe(platform::ClassBuilder<PlayerVitals>& b);

  bool died(const DamageInfo& blow) override;

 private:
  void use();
};

}  // namespace kit
