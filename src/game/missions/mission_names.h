#pragma once
// The names missions test: the player's tag, the items seen by looking, the touch buttons;
// and the look ray that objectives and the fuse switch share.

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"

namespace game {

inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kObjectiveTag = "Objective";
inline constexpr const char* kUseButton = "Use";
inline constexpr const char* kFireButton = "Fire";

// The object tagged "Objective" that `view` looks at along its forward axis within `reach`,
// or null (also when something else is in the way).
inline platform::GameObject* lookedAtObjective(platform::Engine& engine,
                                               const platform::GameObject& view, float reach) {
  auto* physics = engine.system<platform::PhysicsSystem>();
  if (!physics) return nullptr;
  const auto hit = physics->raycast(view.position(), view.forward(), reach);
  platform::GameObject* item = hit ? hit->object.get() : nullptr;
  return item && item->compareTag(kObjectiveTag) ? item : nullptr;
}

}  // namespace game
