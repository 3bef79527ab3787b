/*
 * Enters seven progression classes in the registry it is handed, each under a string equal to its
 * C++ name; renaming a class leaves the registered name as it was until the string changes too.
 */
#include "game/progression/progression_classes.h"

#include "game/progression/level_select_button.h"
#include "game/progression/next_level_buttons.h"
#include "platform/core/registry.h"

namespace game {

void registerProgressionClasses(platform::ClassRegistry& registry) {
  registry.add<LevelManagerUnlocked>("LevelManagerUnlocked");
  registry.add<LevelManagerUnlocked1>("LevelManagerUnlocked1");
  registry.add<LevelManagerUnlocked2>("LevelManagerUnlocked2");
  registry.add<ButtonSettings>("ButtonSettings");
  registry.add<ButtonSettings1>("ButtonSettings1");
  registry.add<ButtonSettings2>("ButtonSettings2");
  registry.add<SlideButton>("SlideButton");
}

}  // namespace game
