#pragma once
// "NpcDirectory": the scene's list of NPCs, on the scene object named "NPC Manager". Each NPC
// adds itself once, when it first starts. The directory answers an NPC's question "whom
// should I fight?" (the closest-target query) and carries out the player's move order for
// the allies that follow him.
//
// The closest-target query, for a caller at `position` with `range` and `faction`:
// - the player's range is `range`; unless the caller has heard the player it shrinks by the
//   caller's sneakRangeMod while the player crouches, and by sneakRangeMod x 0.75 while he
//   lies prone;
// - the NPC candidates are the active NPCs of the list, other than the caller, of a faction
//   hostile to `faction`, closer to `position` than `range`; the nearest wins (the first in
//   the list on a tie);
// - the player wins when `faction` is not 1 and he is closer than both the player's range
//   and the nearest candidate, or whenever the caller hunts the player: the caller's target
//   becomes the player (a quarter of his capsule's height up, no NPC behind it);
// - otherwise the nearest candidate becomes the target, with its eye height, its behaviour,
//   and its eye point as the last point the caller saw it;
// - with neither, the caller's target stays as it was.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace platform {
class Engine;
}

namespace kit {

class NpcBehaviour;

inline constexpr const char* kNpcManagerName = "NPC Manager";

class NpcDirectory final : public platform::Component {
 public:
  // ---- state: filled by add() only ----
  std::vector<platform::Ref<NpcBehaviour>> npcs;  // in the order they registered
  int lastOrderSent = 0;                          // how many the last move order sent on

  static void describe(platform::ClassBuilder<NpcDirectory>& b);

  void add(NpcBehaviour& npc);
  // The closest-target query; its effect is on the caller's target (see above).
  void FindClosestTarget(platform::ObjectRef npcObject, NpcBehaviour& caller,
                         const platform::Vec3& position, float range, int faction);
  // The player's move order: every ally in faction 1 that is not a guide and follows the
  // player (or is already under an order) runs to `position` and stops following; the first
  // of them with a move-to line speaks it.
  void MoveFollowers(const platform::Vec3& position);
};

// The directory on the scene object "NPC Manager", or null.
NpcDirectory* findNpcDirectory(const platform::Engine& engine);

}  // namespace kit
