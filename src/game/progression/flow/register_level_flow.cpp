/*
 * Ties each level-flow component class to the string it is registered under.
 */
#include "game/progression/flow/register_level_flow.h"

#include "game/progression/flow/completion_triggers.h"
#include "game/progression/flow/end_level_fades.h"
#include "game/progression/flow/level_manager.h"
#include "game/progression/flow/mission_failed.h"
#include "game/progression/flow/next_mission_screens.h"

namespace game {

void registerLevelFlowClasses(platform::ClassRegistry& registry) {
  registry.add<EndUnlockLevel>("EndUnlockLevel");
  registry.add<EndUnlockLevelNew>("EndUnlockLevelNew");
  registry.add<EnterUnlockLevel>("EnterUnlockLevel");
  registry.add<EndAutoUnlockLevel>("EndAutoUnlockLevel");
  // These three names are aliases of one template, so a swapped pair still compiles but raises
  // another chapter's record.
  registry.add<LevelEndNextMM>("LevelEndNextMM");
  registry.add<LevelEndNextMM1>("LevelEndNextMM1");
  registry.add<LevelEndNextMM2>("LevelEndNextMM2");
  // Also one template: the traits alone set the trigger condition and the delay, 3, 3 and 1
  // seconds.
  registry.add<EndLevel>("EndLevel");
  registry.add<EndLevel2>("EndLevel2");
  registry.add<EndLevelSlow>("EndLevelSlow");
  registry.add<LevelManager>("LevelManager");
  registry.add<MissionFailedNew>("MissionFailedNew");
}

}  // namespace game
