#pragma once

namespace platform {
class ClassRegistry;
}

namespace game {
// The pick-ups, the mission counters and FuseRaycast, each under its class name.
void registerPickupClasses(platform::ClassRegistry& registry);
}  // namespace game
