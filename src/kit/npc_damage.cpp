// The NPC side of CharacterHealth: what a blow tells the NPC's behaviour, and what becomes of
// the NPC when it dies.

#include "kit/kit_support.h"
#include "kit/npc_behaviour.h"
#include "kit/player_motor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace kit {

namespace {

// The attacker's own NPC behaviour, if the attacker is an NPC.
NpcBehaviour* npcOf(const platform::ObjectRef& attacker) {
  platform::GameObject* o = attacker.get();
  return o ? o->getComponent<NpcBehaviour>() : nullptr;
}

bool byPlayer(const NpcProfile& me, const DamageInfo& blow) {
  return blow.attacker.get() != nullptr && blow.attacker == me.player;
}

}  // namespace

float NpcBehaviour::damageFactor(const DamageInfo& blow) const {
  const NpcProfile me = profile();
  return byPlayer(me, blow) && me.playerIsBehind ? kBehindDamageFactor : 1.0f;
}

void NpcBehaviour::damaged(const DamageInfo& blow) {
  if (!(blow.amount > 0)) return;
  const NpcProfile me = profile();
  if (byPlayer(me, blow)) {
    if (!me.ignoreFriendlyFire) notePlayerAttacked();
    // An ally that ignores friendly fire does not turn on the player.
    if (me.faction != 1 || !me.ignoreFriendlyFire) {
      aimAt({me.player, playerAimHeight(me.playerMotor.get()), {}, false, {}});
    }
  } else if (NpcBehaviour* other = npcOf(blow.attacker);
             other && other != this && hostileFactions(me.faction, other->faction())) {
    aimAt({blow.attacker, other->profile().eyeHeight, other->refAs<NpcBehaviour>(), false, {}});
  }
  noteAttacked(gameTime(*this));
}

bool NpcBehaviour::died(const DamageInfo&) {
  const bool recycle = profile().recycleOnDeath;
  platform::GameObject& body = gameObject();
  engine().log().write("NPC " + body.path() + " dies");
  // A dead NPC neither acts nor walks on; the others forget it as a target. Switching a
  // component off leaves its routines running, so they end here.
  stopAllRoutines();
  setEnabled(false);
  if (auto* agent = body.getComponent<platform::NavMeshAgent>()) agent->setEnabled(false);
  if (!recycle) return false;
  // Kept for the level to use again, out of play (the kill counters no longer see it).
  body.setActive(false);
  return true;
}

}  // namespace kit
