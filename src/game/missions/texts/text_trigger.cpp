/*
 * Text triggers hide their text object at wake-up, show it when the member's firing condition is
 * met, and may then start a wait that ends by hiding or destroying it. Contacts lead to the shared
 * firing step, and the member's table row decides which contact counts and what follows the wait.
 * Registration creates one class per row, so the row's index ties each name to its behaviour.
 */
#include "game/missions/texts/text_trigger.h"

#include <string>
#include <utility>

#include "game/missions/mission_names.h"
#include "game/missions/texts/trigger_box.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

namespace {

template <std::size_t... I>
void registerMembers(platform::ClassRegistry& registry, std::index_sequence<I...>) {
  (registry.add<TextTriggerOf<I>>(std::string(kTextTriggerMembers[I].className)), ...);
}

}  // namespace

void TextTrigger::awake() {
  if (!member_.hasTextObject) return;
  if (platform::GameObject* text = textObject.get()) text->setActive(false);
}

void TextTrigger::onTriggerEnter(const platform::TriggerContact& contact) {
  if (member_.fires == TextFiring::PlayerEnters && contact.otherTag == kPlayerTag) fire();
}

void TextTrigger::onTriggerStay(const platform::TriggerContact& contact) {
  if (member_.fires == TextFiring::PlayerHoldsUse && engine().input().buttonHeld(kUseButton) &&
      contact.otherTag == kPlayerTag)
    fire();
}

void TextTrigger::fire() {
  if (platform::GameObject* text = textObject.get()) text->setActive(true);
  // Every firing waits on its own; none is stopped, so the first to finish acts first.
  if (member_.after != TextAfterWait::Nothing) startRoutine(WaitForSec());
}

platform::Routine TextTrigger::WaitForSec() {
  co_await platform::seconds(static_cast<float>(waitTime));
  // Looked up after the wait because an earlier countdown may have destroyed the text meanwhile.
  platform::GameObject* text = textObject.get();
  switch (member_.after) {
    case TextAfterWait::Nothing:
      break;
    // With waitTime 3 and "Use" held from second 0 to 2, the first countdown hides the text at
    // about 3.
    case TextAfterWait::Hide:
      if (text) text->setActive(false);
      break;
    case TextAfterWait::RemoveBoth:
      if (text) engine().destroy(*text);
      engine().destroy(gameObject());
      break;
  }
}

void registerTextTriggerClasses(platform::ClassRegistry& registry) {
  registry.add<TriggerBox2>("TriggerBox2");
  registerMembers(registry, std::make_index_sequence<kTextTriggerMembers.size()>{});
}

}  // namespace game
