/*
 * Freezes the level anew each frame while the mission-failed screen is active, and leaves it only
 * through the two button operations, which load a scene.
 */
#include "game/progression/flow/mission_failed.h"

#include "game/progression/flow/level_freeze.h"
#include "game/progression/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

void MissionFailedNew::describe(platform::ClassBuilder<MissionFailedNew>& b) {
  // `LevelSound` can be optional because `holdLevelStill` skips an empty reference.
  b.field("isPaused", &MissionFailedNew::isPaused)
      .field("LevelSound", &MissionFailedNew::LevelSound)
      .uses(platform::FieldUse::Optional)
      .op("replayLevel", &MissionFailedNew::replayLevel)
      .leavesScene()
      .op("mainMenu", &MissionFailedNew::mainMenu)
      .leavesScene();
}

// Repeating this every frame overrides anything that restarted time or sound in between.
void MissionFailedNew::update() { holdLevelStill(engine(), isPaused, LevelSound); }

// Reading the index at the press lets the same screen serve any level.
void MissionFailedNew::replayLevel() { engine().loadScene(engine().sceneIndex()); }

void MissionFailedNew::mainMenu() { engine().loadScene(kMainMenuScene); }

}  // namespace game
