#include "game/missions/pickups/fuse_raycast.h"

#include <optional>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"

namespace game {

using platform::GameObject;

void FuseRaycast::describe(platform::ClassBuilder<FuseRaycast>& b) {
  b.field("onDie", &FuseRaycast::onDie)
      .field("fuseSound", &FuseRaycast::fuseSound)
      .uses(platform::FieldUse::AudioClip)
      .field("handIconObject", &FuseRaycast::handIconObject);
}

void FuseRaycast::update() {
  GameObject& view = gameObject();
  std::optional<platform::RaycastHit> hit;
  if (auto* physics = engine().system<platform::PhysicsSystem>())
    hit = physics->raycast(view.position(), view.forward(), kFuseReach);
  GameObject* fuse = hit ? hit->object.get() : nullptr;
  GameObject* icon = handIconObject.get();
  if (!fuse || !fuse->compareTag("Objective")) {
    if (icon) icon->setActive(false);
    looking_ = false;
    return;
  }
  if (icon) icon->setActive(true);
  looking_ = true;
  if (!engine().input().buttonHeld("Use")) return;
  if (!fuseSound.empty()) platform::playClipAtPoint(engine(), fuseSound, view.position());
  engine().destroy(*fuse);
  if (icon) icon->setActive(false);
  onDie.invoke();
}

}  // namespace game
