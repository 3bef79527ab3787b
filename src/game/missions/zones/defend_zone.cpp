#include "game/missions/zones/defend_zone.h"

#include <string>
#include <utility>

#include "game/missions/mission_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

namespace {

template <std::size_t... I>
void registerMembers(platform::ClassRegistry& registry, std::index_sequence<I...>) {
  (registry.add<DefendZoneOf<I>>(std::string(kDefendZoneMembers[I].className)), ...);
}

}  // namespace

void DefendZone::onTriggerEnter(const platform::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  if (member_.variant == DefendVariant::Stay) {
    startCounting();
    return;
  }
  // Back in the zone: every countdown ends and the count starts over at the fixed value,
  // whatever the level stored as the starting value.
  setTextShown(false);
  stopAllRoutines();
  if (platform::UiText* text = countdownText.get()) text->text = std::to_string(kResetTime);
  timeLeft = kResetTime;
}

void DefendZone::onTriggerExit(const platform::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  if (member_.variant == DefendVariant::Leave) {
    startCounting();
    return;
  }
  // The time held so far is kept; the part of a second under way is lost.
  setTextShown(false);
  stopAllRoutines();
}

void DefendZone::startCounting() {
  setTextShown(true);
  // Every crossing starts a countdown of its own: a player with two colliders loses two
  // seconds per second until the next crossing back stops them all.
  startRoutine(kRoutine, LoseTime());
}

void DefendZone::update() {
  if (platform::UiText* text = countdownText.get())
    text->text = std::string(member_.prefix) + std::to_string(timeLeft);
  if (timeLeft <= 0) {
    stopRoutines(kRoutine);
    if (platform::GameObject* target = ObjTrigger.get()) target->setActive(true);
  }
}

platform::Routine DefendZone::LoseTime() {
  for (;;) {
    co_await platform::seconds(1);
    --timeLeft;
  }
}

void DefendZone::setTextShown(bool shown) {
  if (platform::GameObject* o = TextObj.get()) o->setActive(shown);
}

void registerDefendZoneClasses(platform::ClassRegistry& registry) {
  registerMembers(registry, std::make_index_sequence<kDefendZoneMembers.size()>{});
}

}  // namespace game
