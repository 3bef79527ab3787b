/*
 * Copies the target's x and z onto its own object: with the target at (3, 1, 7), an object at
 * height 50 moves to (3, 50, 7).
 */
#include "game/camera/camera_follow.h"

#include "platform/core/game_object.h"

namespace game {

void CameraFollow::describe(platform::ClassBuilder<CameraFollow>& b) {
  b.field("Target", &CameraFollow::Target);
}

void CameraFollow::lateUpdate() {
  const platform::GameObject* target = Target.get();
  if (!target) return;
  platform::GameObject& self = gameObject();
  const platform::Vec3 followed = target->position();
  self.setPosition({followed.x, self.position().y, followed.z});
}

}  // namespace game
