#pragma once
// The NPC's behaviour as the kit's NPC roles see it. The game's NPC behaviour component
// implements this interface; the directory, the spawn source, the NPC's weapon and its damage
// receiver reach the NPC only through it, so the kit never depends on the game.
//
// What each role does with it:
// - NpcDirectory lists the NPCs, reads their factions and positions for the closest-target
//   query and hands the caller its choice through aimAt(); its move order sends followers on
//   with GoToPosition().
// - PlayerVitals' use action runs the registered operation "OnUse", with which the NPC
//   answers the player's follow/stay command.
// - NpcMoveTrigger makes its NPC a guide, sends it on with GoToPosition() while the player
//   stands in the trigger, and marks it as sent on (followed) until it has arrived.
// - NpcSpawnSource marks a fresh copy as spawned (and as a hunter) before the copy is first
//   enabled, starts its SpawnNPC routine and sends it on with GoToPosition().
// - NpcWeapon aims at the NPC's current target from its eye point.
// - The NPC side of CharacterHealth (this class's DamageListener part, npc_damage.cpp): who
//   hurt the NPC becomes its target and the time is noted; a blow from behind does more
//   damage; death stops the behaviour and removes or recycles the body.

#include <string>

#include "kit/character_health.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace kit {

class NpcSpawnSource;
class PlayerMotor;

// Factions: 1 is the player's side, 2 and 3 are hostile factions. Each of 1, 2 and 3 is
// hostile to the other two; other numbers are hostile to no one.
bool hostileFactions(int a, int b);

// Where an NPC aims at the player: a quarter of the capsule's height above the player's
// position (0 when the motor or its capsule is missing).
float playerAimHeight(const PlayerMotor* motor);

// What the kit's roles read of one NPC, in one look.
struct NpcProfile {
  int faction = 0;
  float eyeHeight = 0;  // the eye point is the position plus world up x this
  bool huntsPlayer = false;
  bool heardPlayer = false;
  float sneakRangeMod = 1;  // factor on the range at which a crouching player is noticed
  bool ignoreFriendlyFire = false;
  bool playerIsBehind = false;  // the last sight test found the player behind its back
  bool recycleOnDeath = false;
  // Commands (the directory's move order).
  bool followsPlayer = false;
  bool leadsPlayer = false;
  bool orderedMove = false;
  bool hasMoveToLine = false;
  bool followed = false;       // a move trigger has sent it on
  bool takesCommands = false;  // an ally the player's use tells to follow or stay
  float arrivalDistance = 0;   // how close to its post the NPC stops
  // The player as this NPC knows it, and whom it aims at now.
  platform::ObjectRef player;
  platform::Ref<PlayerMotor> playerMotor;
  platform::ObjectRef target;
  float targetEyeHeight = 0;  // the aim point is the target's position + its up x this
};

class NpcBehaviour;

// A target the kit hands an NPC: the directory's choice or whoever hurt it.
struct NpcTargetChoice {
  platform::ObjectRef target;
  float eyeHeight = 0;
  platform::Ref<NpcBehaviour> npc;  // empty when the target is the player
  // The directory also tells the NPC where it last saw an NPC target: there.
  bool setLastSeen = false;
  platform::Vec3 lastSeen;
};

class NpcBehaviour : public platform::Component, public DamageListener {
 public:
  virtual NpcProfile profile() const = 0;
  // The faction alone: the directory's query reads it for every NPC in its list.
  virtual int faction() const = 0;

  // Writes the current target (and its eye height, its behaviour, the last seen point).
  virtual void aimAt(const NpcTargetChoice& choice) = 0;
  // The player has hurt this NPC (never called while it ignores friendly fire).
  virtual void notePlayerAttacked() = 0;
  // The NPC was hurt at game time `time`.
  virtual void noteAttacked(float time) = 0;

  // ---- spawning ----
  // Called on a copy before it is first enabled: made by `source`, hunting the player when
  // `hunter`.
  virtual void markSpawned(platform::Ref<NpcSpawnSource> source, bool hunter) = 0;
  virtual platform::Routine SpawnNPC() = 0;
  // The NPC's post becomes `position`; with `runToPos` it runs there as an order.
  virtual void GoToPosition(platform::Vec3 position, bool runToPos) = 0;

  // ---- the directory's move order ----
  virtual void stopFollowing() = 0;
  // Speaks one of the NPC's move-to lines (it has one: profile().hasMoveToLine).
  virtual void sayMoveToLine() = 0;

  // ---- move triggers ----
  // The NPC becomes a guide: the move order passes it over and the player cannot command it.
  virtual void becomeGuide() = 0;
  virtual void setFollowed(bool followed) = 0;
  // Speaks `clip` through the NPC's voice, at the volume the voice has.
  virtual void sayLine(const std::string& clip) = 0;

  // ---- the NPC side of its CharacterHealth ----
  float damageFactor(const DamageInfo& blow) const final;
  void damaged(const DamageInfo& blow) final;
  bool died(const DamageInfo& blow) final;

  // A blow the NPC did not see coming (the player behind its back) is worth this many.
  static constexpr float kBehindDamageFactor = 2.0f;
};

}  // namespace kit
