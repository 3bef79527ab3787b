/*
 * Runs three chapters' next-mission screens from one template, loading the progress copy at
 * creation and raising it on every update.
 */
#include "game/progression/flow/next_mission_screens.h"

#include "game/progression/flow/level_freeze.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

template <class Traits>
void NextMissionScreen<Traits>::awake() {
  Copy::load(engine());
}

template <class Traits>
void NextMissionScreen<Traits>::update() {
  holdLevelStill(engine(), isPaused, LevelSound);
  // With copy and record at 3, a releasedLevel of 5 stores 5, then again each frame, since an
  // equal level passes.
  NextMission();
}

template <class Traits>
void NextMissionScreen<Traits>::NextMission() {
  Copy::raise(engine(), releasedLevel);
}

template <class Traits>
void NextMissionScreen<Traits>::StartNewLevel() {
  engine().loadScene(nextLevel);
}

template <class Traits>
void NextMissionScreen<Traits>::mainMenu() {
  engine().loadScene(kMainMenuScene);
}

template <class Traits>
void NextMissionScreen<Traits>::ButtonMenu() {
  engine().loadScene(Traits::kMenuScene);
}

// The bodies live here, so each new traits struct needs its own instantiation.
template class NextMissionScreen<LevelEndNextMMTraits>;
template class NextMissionScreen<LevelEndNextMM1Traits>;
template class NextMissionScreen<LevelEndNextMM2Traits>;

}  // namespace game
