#include "kit/npc_directory.h"

#include <algorithm>
#include <limits>

#include "kit/npc_behaviour.h"
#include "kit/player_motor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kit {

namespace {

// How much farther a player lying prone goes unnoticed than a crouching one.
constexpr float kProneRangeFactor = 0.75f;

float playerRange(const NpcProfile& caller, float range) {
  const PlayerMotor* motor = caller.playerMotor.get();
  if (!motor || caller.heardPlayer) return range;
  if (motor->prone) return range * caller.sneakRangeMod * kProneRangeFactor;
  if (motor->crouched) return range * caller.sneakRangeMod;
  return range;
}

// The entry's behaviour. Entries are made only by add() from an NpcBehaviour, and a handle
// reads as empty once its component is gone, so the cast cannot go wrong; it spares the
// query a type check of every NPC in the list on every call.
NpcBehaviour* resolve(const platform::Ref<NpcBehaviour>& ref) {
  return static_cast<NpcBehaviour*>(ref.base().get());
}

}  // namespace

void NpcDirectory::describe(platform::ClassBuilder<NpcDirectory>& b) {
  b.state("lastOrderSent", &NpcDirectory::lastOrderSent);
}

void NpcDirectory::add(NpcBehaviour& npc) {
  // Destroyed NPCs leave empty entries behind; a registration is a good moment to drop them.
  std::erase_if(npcs, [](const platform::Ref<NpcBehaviour>& r) { return !resolve(r); });
  const auto ref = npc.refAs<NpcBehaviour>();
  if (std::find(npcs.begin(), npcs.end(), ref) == npcs.end()) npcs.push_back(ref);
}

void NpcDirectory::FindClosestTarget(platform::ObjectRef npcObject, NpcBehaviour& caller,
                                     const platform::Vec3& position, float range, int faction) {
  const NpcProfile me = caller.profile();
  NpcBehaviour* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::infinity();
  for (const auto& ref : npcs) {
    // The faction first: it rules most NPCs out without a look at their objects.
    NpcBehaviour* npc = resolve(ref);
    if (!npc || !hostileFactions(faction, npc->faction())) continue;
    if (npc == &caller || npc->object() == npcObject || !npc->isActiveAndEnabled()) continue;
    const float d = platform::distance(npc->gameObject().position(), position);
    if (d < range && d < nearestDistance) {
      nearest = npc;
      nearestDistance = d;
    }
  }

  if (const platform::GameObject* player = me.player.get()) {
    const float d = platform::distance(player->position(), position);
    if (me.huntsPlayer || (faction != 1 && d < playerRange(me, range) && d < nearestDistance)) {
      caller.aimAt({me.player, playerAimHeight(me.playerMotor.get()), {}, false, {}});
      return;
    }
  }
  if (!nearest) return;
  const NpcProfile them = nearest->profile();
  const platform::GameObject& body = nearest->gameObject();
  caller.aimAt({nearest->object(), them.eyeHeight, nearest->refAs<NpcBehaviour>(), true,
                body.position() + body.up() * them.eyeHeight});
}

void NpcDirectory::MoveFollowers(const platform::Vec3& position) {
  bool spoken = false;
  lastOrderSent = 0;
  for (const auto& ref : npcs) {
    NpcBehaviour* npc = resolve(ref);
    if (!npc) continue;
    const NpcProfile p = npc->profile();
    if (p.faction != 1 || p.leadsPlayer || !(p.followsPlayer || p.orderedMove)) continue;
    npc->GoToPosition(position, true);
    npc->stopFollowing();
    ++lastOrderSent;
    if (!spoken && p.hasMoveToLine) {
      npc->sayMoveToLine();
      spoken = true;
    }
  }
}

NpcDirectory* findNpcDirectory(const platform::Engine& engine) {
  platform::GameObject* manager = engine.find(kNpcManagerName);
  return manager ? manager->getComponent<NpcDirectory>() : nullptr;
}

}  // namespace kit
