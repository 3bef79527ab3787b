/*
 * Turns the view ray's result into the icon's state, the `looking_` flag and, with the button
 * held, a take. The icon is optional: every use of it is guarded, and a fuse can be taken without
 * one.
 */
#include "game/missions/pickups/fuse_raycast.h"

#include <optional>

#include "game/missions/mission_names.h"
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
  GameObject* fuse = lookedAtObjective(engine(), view, kFuseReach);
  GameObject* icon = handIconObject.get();
  if (!fuse) {
    if (icon) icon->setActive(false);
    looking_ = false;
    return;
  }
  if (icon) icon->setActive(true);
  looking_ = true;
  if (!engine().input().buttonHeld(kUseButton)) return;
  if (!fuseSound.empty()) platform::playClipAtPoint(engine(), fuseSound, view.position());
  engine().destroy(*fuse);
  // The fuse just taken no longer needs its prompt; if the next frame's ray meets another fuse,
  // the icon is switched on again.
  if (icon) icon->setActive(false);
  onDie.invoke();
}

}  // namespace game
