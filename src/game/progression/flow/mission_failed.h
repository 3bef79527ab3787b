#pragma once
// MissionFailedNew: the mission-failed screen. Inert until a mission switches its object
// on; from then, every frame, it holds the game still (paused flag, time scale 0, the
// level's sound off) while its UI buttons replay the level or go to the main menu. The
// time scale stays 0 across either load; the next scene's menus set it back to 1.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace game {

class MissionFailedNew final : public platform::Component {
 public:
  bool isPaused = false;
  platform::ObjectRef LevelSound;

  static void describe(platform::ClassBuilder<MissionFailedNew>& b);

  void update() override;
  // UI buttons: the current scene again (by its build index), or the main menu.
  void replayLevel();
  void mainMenu();
};

}  // namespace game
