#include "game/missions/pickups/pickup.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

void PickupBase::awake() {
  // The item's trigger volume: an item that also carries a solid collider (a civilian's
  // body) must turn off the volume, or it would be taken again in every physics step.
  platform::Collider* volume = nullptr;
  for (platform::Collider* c : gameObject().getComponents<platform::Collider>()) {
    if (c->isTrigger) {
      volume = c;
      break;
    }
    if (!volume) volume = c;
  }
  m_Collider = volume ? volume->refAs<platform::Collider>() : platform::Ref<platform::Collider>();
  if (member_.happyTrigger) {
    auto* a = gameObject().getComponent<platform::Animator>();
    animator = a ? a->refAs<platform::Animator>() : platform::Ref<platform::Animator>();
  }
}

void PickupBase::onTriggerStay(const platform::TriggerContact& contact) {
  if (!engine().input().buttonHeld("Use") || contact.otherTag != kPlayerTag) return;
  // Without a volume of its own the item could not stop its contacts and would be taken
  // in every step.
  platform::Collider* volume = m_Collider.get();
  if (!volume) return;
  volume->setEnabled(false);
  if (member_.happyTrigger) {
    if (platform::Animator* a = animator.get()) a->setTrigger(kHappyTrigger);
  }
  startRoutine(waitForAnim());
  if (!sound.empty()) platform::playClipAtPoint(engine(), sound, gameObject().position());
  onDie.invoke();
}

platform::Routine PickupBase::waitForAnim() {
  co_await platform::seconds(member_.removalDelay);
  engine().destroy(gameObject());
}

}  // namespace game
