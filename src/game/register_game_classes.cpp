/*
 * Hands one registry to thirteen registration functions in turn, from the game's own modules and
 * from the kit, so that a caller needs a single entry point. It registers nothing directly, keeps
 * no state and checks no result.
 */
#include "game/register_game_classes.h"

#include "game/ai/ai.h"
#include "game/camera/camera_control.h"
#include "game/menus/campaign/campaign_menu.h"
#include "game/menus/main_menu/main_menu.h"
#include "game/missions/objectives/register_objectives.h"
#include "game/missions/pickups/register_pickups.h"
#include "game/missions/scene_triggers/scene_trigger.h"
#include "game/missions/texts/text_trigger.h"
#include "game/missions/zones/defend_zone.h"
#include "game/progression/flow/register_level_flow.h"
#include "game/progression/progression_classes.h"
#include "kit/character_health.h"
#include "kit/npc_classes.h"
#include "platform/core/registry.h"

namespace game {

// A new group of classes needs its own call in this list to be registered through here.
void registerGameClasses(platform::ClassRegistry& registry) {
  registerProgressionClasses(registry);
  registerLevelFlowClasses(registry);
  registerCampaignMenuClasses(registry);
  kit::registerKitClasses(registry);
  kit::registerNpcKitClasses(registry);
  registerObjectiveClasses(registry);
  registerPickupClasses(registry);
  registerMainMenuClasses(registry);
  registerDefendZoneClasses(registry);
  registerTextTriggerClasses(registry);
  registerSceneTriggerClasses(registry);
  registerCameraClasses(registry);
  registerAiClasses(registry);
}

}  // namespace game
