#pragma once
// Registration of the kit's NPC roles.

#include "platform/core/registry.h"

namespace kit {

// "NpcDirectory", "NpcSpawnSource", "NpcWeapon", "WaypointRoute".
void registerNpcKitClasses(platform::ClassRegistry& registry);

}  // namespace kit
