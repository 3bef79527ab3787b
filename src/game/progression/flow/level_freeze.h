#pragma once
// What the next-mission and mission-failed screens do every frame while they show: the
// level stands still (time scale 0) and its sound is off.

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

inline void holdLevelStill(platform::Engine& engine, bool& isPaused,
                           const platform::ObjectRef& levelSound) {
  isPaused = true;
  engine.setTimeScale(0);
  if (platform::GameObject* sound = levelSound.get()) sound->setActive(false);
}

}  // namespace game
