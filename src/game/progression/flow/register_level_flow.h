#pragma once

namespace platform {
class ClassRegistry;
}

namespace game {
// The level-flow classes: completion triggers, next-mission screens, end-of-level fades,
// the enemies-cleared watcher and the mission-failed screen.
void registerLevelFlowClasses(platform::ClassRegistry& registry);
}  // namespace game
