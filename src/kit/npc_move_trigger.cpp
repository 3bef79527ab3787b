/*
 * Sends one guide NPC to one destination when the player stands in the volume, then polls until
 * the guide gets there. onTriggerStay() does the sending and starts awaitArrival(), which clears
 * the guide's followed mark. That mark is kept by the guide, so triggers sharing it take turns.
 */
#include "kit/npc_move_trigger.h"

#include "kit/npc_behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kit {

namespace {
constexpr const char* kPlayerTag = "Player";
// How often a guide under way is checked for its arrival.
constexpr float kArrivalCheck = 0.1f;
}  // namespace

void NpcMoveTrigger::describe(platform::ClassBuilder<NpcMoveTrigger>& b) {
  b.field("guide", &NpcMoveTrigger::guide)
      .field("destination", &NpcMoveTrigger::destination)
      .field("runToDestination", &NpcMoveTrigger::runToDestination)
      .field("line", &NpcMoveTrigger::line)
      .uses(platform::FieldUse::AudioClip)
      .state("sent", &NpcMoveTrigger::sent)
      .state("arrived", &NpcMoveTrigger::arrived)
      .state("sentTo", &NpcMoveTrigger::sentTo)
      .triggerDriven();
}

void NpcMoveTrigger::start() {
  if (NpcBehaviour* npc = guide.get()) npc->becomeGuide();
}

void NpcMoveTrigger::onTriggerStay(const platform::TriggerContact& contact) {
  if (sent || contact.otherTag != kPlayerTag) return;
  NpcBehaviour* npc = guide.get();
  const platform::GameObject* goal = destination.get();
  // Leaving here without setting `sent` lets a later contact try again, for instance once another
  // trigger has cleared followed.
  if (!npc || !goal || !npc->isActiveAndEnabled() || npc->profile().followed) return;
  sent = true;
  // The point is copied, so arrival is measured against the place the guide was given even if the
  // destination object moves.
  sentTo = goal->position();
  npc->GoToPosition(sentTo, runToDestination);
  if (!line.empty()) npc->sayLine(line);
  npc->setFollowed(true);
  startRoutine("awaitArrival", awaitArrival());
}

platform::Routine NpcMoveTrigger::awaitArrival() {
  for (;;) {
    co_await platform::seconds(kArrivalCheck);
    NpcBehaviour* npc = guide.get();
    // A guide that is gone ends the wait with `arrived` still false.
    if (!npc) co_return;
    const NpcProfile p = npc->profile();
    if (platform::distance(npc->gameObject().position(), sentTo) <= p.arrivalDistance) {
      arrived = true;
      npc->setFollowed(false);
      co_return;
    }
  }
}

}  // namespace kit
