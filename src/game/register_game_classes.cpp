#include "game/register_game_classes.h"

#include "game/menus/campaign/campaign_menu.h"
#include "game/progression/progression_classes.h"
#include "platform/core/registry.h"

namespace game {

void registerGameClasses(platform::ClassRegistry& registry) {
  registerProgressionClasses(registry);
  registerCampaignMenuClasses(registry);
}

}  // namespace game
