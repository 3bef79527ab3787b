#pragma once

namespace platform {
class ClassRegistry;
}

namespace game {
// Registers every game class with the registry under its name. Safe to call again.
void registerGameClasses(platform::ClassRegistry& registry);
}  // namespace game
