/*
 * Makes copies of a template NPC on a timer and gives them a first place to go. start() runs the
 * spawning() routine, which calls Spawn() until spawnedCount reaches count; Spawn() is also a
 * registered operation and raises the same counter. A copy is marked, enabled, started on its
 * SpawnNPC routine, then sent to the player or to a waypoint if there is one.
 */
#include "kit/npc_spawn_source.h"

#include <string>

#include "kit/npc_behaviour.h"
#include "kit/waypoint_route.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kit {

void NpcSpawnSource::describe(platform::ClassBuilder<NpcSpawnSource>& b) {
  b.field("npcTemplate", &NpcSpawnSource::npcTemplate)
      .field("count", &NpcSpawnSource::count)
      .field("interval", &NpcSpawnSource::interval)
      .field("firstDelay", &NpcSpawnSource::firstDelay)
      .field("route", &NpcSpawnSource::route)
      .uses(platform::FieldUse::Optional)
      .field("hunters", &NpcSpawnSource::hunters)
      .field("spawnedCount", &NpcSpawnSource::spawnedCount)
      .field("lastSpawned", &NpcSpawnSource::lastSpawned)
      .uses(platform::FieldUse::Optional)
      .op("Spawn", &NpcSpawnSource::Spawn);
}

void NpcSpawnSource::start() { startRoutine("spawning", spawning()); }

platform::Routine NpcSpawnSource::spawning() {
  if (firstDelay > 0) co_await platform::seconds(firstDelay);
  // A Spawn() called from elsewhere uses up part of `count` here, though Spawn() itself checks no
  // limit.
  while (spawnedCount < count) {
    Spawn();
    if (spawnedCount < count) co_await platform::seconds(interval);
  }
}

void NpcSpawnSource::Spawn() {
  platform::GameObject* original = npcTemplate.get();
  if (!original || !original->getComponent<NpcBehaviour>()) return;
  platform::GameObject& self = gameObject();
  // The copy is made switched off, so that it is marked as spawned before its behaviour is
  // first enabled.
  const bool wasActive = original->activeSelf();
  original->setActive(false);
  platform::GameObject* copy = engine().instantiate(*original, self.position(), self.rotation());
  original->setActive(wasActive);
  // Counted before the copy is enabled, so one that is removed on enabling still counts.
  ++spawnedCount;
  copy->setName(original->name() + " " + std::to_string(spawnedCount));
  lastSpawned = copy->ref();

  auto* npc = copy->getComponent<NpcBehaviour>();
  npc->markSpawned(refAs<NpcSpawnSource>(), hunters);
  copy->setActive(true);
  // Its enabling may have removed it again (a level binding, say).
  npc = copy->activeInHierarchy() ? copy->getComponent<NpcBehaviour>() : nullptr;
  if (!npc) return;
  npc->startRoutine("SpawnNPC", npc->SpawnNPC());
  if (hunters) {
    if (const platform::GameObject* player = npc->profile().player.get())
      npc->GoToPosition(player->position(), true);
    // Hunters do not take the route, even when no player is found.
    return;
  }
  const WaypointRoute* r = route.get();
  // An empty route must stop here, as the remainder below would divide by zero.
  if (!r || r->count() == 0) return;
  // Copies take the waypoints in turn: with three of them, copy 1 gets index 0 and copy 4 gets (4
  // - 1) % 3 = 0 again.
  if (const platform::GameObject* waypoint = r->at((spawnedCount - 1) % r->count()).get())
    npc->GoToPosition(waypoint->position(), true);
}

}  // namespace kit
