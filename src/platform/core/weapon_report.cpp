/*
 * Hands shot and hit reports synchronously to the engine observer's callbacks; a report whose
 * callback is unset is dropped.
 */
#include "platform/core/weapon_report.h"

#include "platform/core/engine.h"

namespace platform {

void reportShot(Engine& engine, const ShotReport& shot) {
  if (const auto& observe = engine.observer().shot) observe(shot);
}

void reportHit(Engine& engine, const HitReport& hit) {
  if (const auto& observe = engine.observer().hit) observe(hit);
}

}  // namespace platform
