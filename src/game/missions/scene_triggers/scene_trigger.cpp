#include "game/missions/scene_triggers/scene_trigger.h"

#include <utility>

#include "game/missions/mission_names.h"
#include "game/missions/scene_triggers/scene_effects.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

namespace {

template <std::size_t... I>
void registerMembers(platform::ClassRegistry& registry, std::index_sequence<I...>) {
  (registry.add<SceneTriggerOf<I>>(std::string(kSceneTriggerMembers[I].className)), ...);
}

}  // namespace

platform::ObjectRef SceneTrigger::*SceneTrigger::slotField(SceneSlot s) {
  switch (s) {
    case SceneSlot::ObjTrigger:
      return &SceneTrigger::ObjTrigger;
    case SceneSlot::ObjTrigger1:
      return &SceneTrigger::ObjTrigger1;
    case SceneSlot::ObjTrigger2:
      return &SceneTrigger::ObjTrigger2;
    case SceneSlot::ObjTrigger3:
      return &SceneTrigger::ObjTrigger3;
    case SceneSlot::ObjTrigger4:
      return &SceneTrigger::ObjTrigger4;
  }
  return &SceneTrigger::ObjTrigger;
}

void SceneTrigger::onTriggerEnter(const platform::TriggerContact&) {
  if (member_.fires == SceneTriggerFiring::Entry) fire();
}

void SceneTrigger::onTriggerStay(const platform::TriggerContact&) {
  if (member_.fires == SceneTriggerFiring::UseHeld && engine().input().buttonHeld(kUseButton))
    fire();
}

void SceneTrigger::fire() {
  for (std::size_t i = 0; i < member_.switchCount; ++i) {
    const SceneSwitch& s = member_.switches[i];
    if (platform::GameObject* o = (this->*slotField(s.slot)).get()) o->setActive(s.on);
  }
  if (!member_.removesItself) return;
  // The trigger goes at the end of this frame, but every collider that enters in the same
  // physics step must still fire it. An object already marked for destruction gets no more
  // contacts, so the mark is set from the frame update, which runs after the steps.
  if (isActiveAndEnabled()) {
    removalDue_ = true;
  } else {
    // A disabled component still hears its contacts but has no frame update to finish the
    // removal from.
    engine().destroy(gameObject());
  }
}

void SceneTrigger::update() {
  if (removalDue_) engine().destroy(gameObject());
}

void SceneTrigger::onDisable() {
  // Switched off after firing, in the same step (by a later contact, or with its parent): no
  // frame update will come, yet the trigger goes at the end of this frame all the same.
  if (removalDue_) engine().destroy(gameObject());
}

void registerSceneTriggerClasses(platform::ClassRegistry& registry) {
  registerMembers(registry, std::make_index_sequence<kSceneTriggerMembers.size()>{});
  registerSceneEffectClasses(registry);
}

}  // namespace game
