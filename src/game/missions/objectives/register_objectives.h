#pragma once

namespace platform {
class ClassRegistry;
}

namespace game {
// "Objective1Script" ... "Objective4Script".
void registerObjectiveClasses(platform::ClassRegistry& registry);
}  // namespace game
