#include "game/missions/pickups/mission_counter.h"

#include "platform/core/game_object.h"

namespace game {

using platform::GameObject;

MissionCounterBase::Slot MissionCounterBase::slot(int i) {
  static constexpr Slot kSlots[] = {&MissionCounterBase::slot0_, &MissionCounterBase::slot1_,
                                    &MissionCounterBase::slot2_, &MissionCounterBase::slot3_,
                                    &MissionCounterBase::slot4_};
  return kSlots[i];
}

void MissionCounterBase::awake() {
  auto* t = gameObject().getComponent<platform::UiText>();
  text_ = t ? t->refAs<platform::UiText>() : platform::Ref<platform::UiText>();
  // Items taken before a counter of the class exists are not shown.
  classCount() = 0;
}

void MissionCounterBase::update() {
  if (platform::UiText* t = text_.get()) t->text = std::to_string(classCount());
  remaining_ = static_cast<int>(engine().countActiveWithTag(member_.tag));
  if (remaining_ > 0) return;
  // Applied again every frame nothing remains, so an object switched back returns.
  if (member_.delayedSwitch)
    startRoutine(FusesCollected());
  else
    applySwitch();
}

void MissionCounterBase::applySwitch() {
  for (int i = 0; i < member_.completionCount; ++i) {
    if (GameObject* o = (this->*slot(i)).get()) o->setActive(member_.completion[i].active);
  }
}

platform::Routine MissionCounterBase::FusesCollected() {
  co_await platform::seconds(kFusesCollectedSeconds);
  applySwitch();
  // Ends the counter and every routine still waiting, so the switch is made once.
  engine().destroy(gameObject());
}

}  // namespace game
