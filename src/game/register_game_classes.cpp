#include "game/register_game_classes.h"

#include "platform/core/registry.h"

namespace game {

void registerGameClasses(platform::ClassRegistry& /*registry*/) {}

}  // namespace game
