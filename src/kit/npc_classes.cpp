/*
 * Adds the NPC classes to the registry passed in, each under a string equal to its class name, and
 * keeps no state of its own.
 */
#include "kit/npc_classes.h"

#include "kit/npc_directory.h"
#include "kit/npc_move_trigger.h"
#include "kit/npc_spawn_source.h"
#include "kit/npc_weapon.h"
#include "kit/waypoint_route.h"

namespace kit {

void registerNpcKitClasses(platform::ClassRegistry& registry) {
  registry.add<NpcDirectory>("NpcDirectory");
  registry.add<NpcMoveTrigger>("NpcMoveTrigger");
  registry.add<NpcSpawnSource>("NpcSpawnSource");
  registry.add<NpcWeapon>("NpcWeapon");
  registry.add<WaypointRoute>("WaypointRoute");
}

}  // namespace kit
