#pragma once
// "PlayerVitals": the player (on the player object, beside its CharacterHealth). It names
// the weapon object, tells whether the player aims down the sights, carries out the use
// action, and handles the player's death.
//
// Use: when "Use" goes down, a ray from the view (the main camera) of `useDistance` finds
// what the player looks at; every component of that object (or of its body object) with a
// registered operation "OnUse" runs it. NPCs answer it with the follow/stay command (an ally
// that the player may command).
//
// Use goes to the first thing the ray meets that is not a trigger volume without a use of its
// own, and never to the player's own colliders.
//
// Orders: when "Order" goes down, the point the view aims at (within `orderDistance`) is
// recorded in `orderPosition` with the time in `orderTime`, and the NPC directory of the
// scene sends the followers there (its move order).
//
// Death: when the player's health runs out the player stops moving and shooting (the input
// state is switched off), the `deathScreen` object (the level's mission-failed screen) is
// switched on and `onPlayerDeath` is raised. The body stays.

#include <cstdint>

#include "kit/character_health.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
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
  float orderDistance = 50.0f;
  std::uint32_t useMask = 0xFFFFFFFBu;  // what the use and order rays see: all but layer 2
  // The player object is taken out of its template root when the level starts, so that it
  // moves on its own; the camera smooths the view relative to where the rig expects it.
  bool removePrefabRoot = true;

  // ---- state ----
  bool zoomed = false;  // aiming down the sights
  bool dead = false;
  platform::Vec3 orderPosition;  // where the last order sent the followers
  float orderTime = -100;        // game time of the last order
  platform::ObjectRef lastUsed;  // what the last use reached (empty when it reached nothing)
  float lastUseTime = -100;      // game time of the last use

  void awake() override;
  void update() override;
  static void describe(platform::ClassBuilder<PlayerVitals>& b);

  bool died(const DamageInfo& blow) override;
  // The use action, as "Use" going down runs it.
  void use();
  // The order, as "Order" going down gives it.
  void order();

  // What a use would reach now: the first thing the view meets within `useDistance` that is
  // not a trigger volume without a use of its own (its body object, when it has one).
  // `offers` tells whether it, or its body, has a use.
  struct Reach {
    platform::ObjectRef object;  // empty: nothing in reach
    platform::ObjectRef own;     // the collider's own object
    bool offers = false;
  };
  Reach inReach() const;

 private:
  // Where the player's view is, and the way it looks: the main camera, else the eyes.
  void viewRay(platform::Vec3& from, platform::Vec3& dir) const;
  bool saidNoHealth_ = false;
};

}  // namespace kit
