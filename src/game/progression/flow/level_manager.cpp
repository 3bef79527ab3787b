#include "game/progression/flow/level_manager.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

namespace {

// Game time grows by the frame time as a 32-bit float, so on the fixed clock a span of
// exactly 180 frames reads a few 1e-7 s longer than 3 s. That rounding must not count as
// time past the wait; the slack stays far below any frame.
constexpr double kSlack = 1e-5;

bool moreThan(double elapsed, double wait) { return elapsed > wait + kSlack; }

}  // namespace

void LevelManager::describe(platform::ClassBuilder<LevelManager>& b) {
  b.field("isLast", &LevelManager::isLast)
      .field("tempReturn", &LevelManager::tempReturn)
      .field("tempTime", &LevelManager::tempTime)
      .field("player", &LevelManager::player)
      .uses(platform::FieldUse::Optional)
      .field("ObjTrigger1", &LevelManager::ObjTrigger1)
      .uses(platform::FieldUse::Optional)
      .field("enemy", &LevelManager::enemy)
      .field("time", &LevelManager::time)
      .field("timeNow", &LevelManager::timeNow)
      .field("oneShot", &LevelManager::oneShot)
      .field("alphaLerp", &LevelManager::alphaLerp)
      .op("ChangeLevel", &LevelManager::ChangeLevel);
}

void LevelManager::update() {
  nowExact_ = engine().time().time;
  timeNow = static_cast<float>(nowExact_);
  enemy = static_cast<int>(engine().countActiveWithTag(kEnemyTag));
  if (enemy == 0) ChangeLevel();
}

void LevelManager::ChangeLevel() {
  const double now = engine().time().time;
  if (!tempReturn) {
    tempTimeExact_ = now;
    tempTime = static_cast<float>(now);
    tempReturn = true;
  }
  if (!moreThan(now - tempTimeExact_, kWait)) return;
  const float t = std::clamp(engine().time().deltaTime * 10.0f, 0.0f, 1.0f);
  alphaLerp += (1.0f - alphaLerp) * t;
  if (!oneShot) {
    oneShot = true;
    timeExact_ = nowExact_;
    time = timeNow;
  }
  if (moreThan(now - timeExact_, kWait) && !isLast) {
    if (platform::GameObject* o = ObjTrigger1.get()) o->setActive(true);
  }
}

}  // namespace game
