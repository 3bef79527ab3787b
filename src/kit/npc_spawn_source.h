#pragma once
// "NpcSpawnSource": makes NPCs from a template at its own position and facing. The first
// comes `firstDelay` seconds after the source starts, then one every `interval` seconds
// until `count` have been made (a count of 0 or less makes none). Each copy is marked as
// spawned by this source (and as a hunter of the player when `hunters` is set) before it is
// first enabled, so its own enabling does not start it; the source then starts the copy's
// SpawnNPC routine and sends it on: hunters to the player's position, others to the next
// waypoint of `route` in turn (from the first again after the last), each with a running
// order. Without a route, non-hunters stay at the source and stand watch there.
//
// Copies are placed at the scene's root and named like the template.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace kit {

class WaypointRoute;

class NpcSpawnSource final : public platform::Component {
 public:
  // ---- level data ----
  platform::ObjectRef npcTemplate;  // a template carrying the NPC's behaviour
  int count = 1;
  float interval = 5.0f;    // seconds between two spawns
  float firstDelay = 0.0f;  // seconds from the start to the first spawn
  platform::Ref<WaypointRoute> route;
  bool hunters = false;

  // ---- state ----
  int spawnedCount = 0;
  platform::ObjectRef lastSpawned;

  static void describe(platform::ClassBuilder<NpcSpawnSource>& b);
  void start() override;

  // Makes one NPC now (also a level binding) and counts it; it becomes `lastSpawned`.
  // Nothing happens when the template is missing or carries no NPC behaviour.
  void Spawn();

 private:
  platform::Routine spawning();
};

}  // namespace kit
