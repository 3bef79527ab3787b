#pragma once
// Registration of the kit's NPC roles.

#include "platform/core/registry.h"

namespace kit {

// "NpcDirectory", "NpcMoveTrigger", "NpcSpawnSource", "NpcWeapon", "WaypointRoute".
void registerNpcKitClasses(platform::ClassRegistry& registry);

}  // namespace kit
