#pragma once

namespace platform {
class ClassRegistry;
}

namespace game {
// Registers the level-select buttons, the next-level buttons and the slide button.
void registerProgressionClasses(platform::ClassRegistry& registry);
}  // namespace game
