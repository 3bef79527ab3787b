/*
 * Sends a guide NPC to a destination while the player stands in the volume, then watches for its
 * arrival. The contact callback does the sending once and starts a routine that polls the
 * distance; the guide's followed flag, set here and cleared by that routine, keeps triggers
 * sharing a guide from overlapping.
 */
#include "kit/npc_move_trigger.h"

#include "kit/npc_behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/debug_draw/debug_draw.h"

namespace kit {

namespace {
constexpr const char* kPlayerTag = "Player";
// How often a guide under way is checked for its arrival.
constexpr float kArrivalCheck = 0.1f;
}  // namespace

void NpcMoveTrigger::describe(platform::ClassBuilder<NpcMoveTrigger>& b) {
  // Where the trigger sends its guide, from the trigger and from the guide.
  b.drawSelected([](const NpcMoveTrigger& t, platform::DebugDraw& d) {
     const platform::GameObject* to = t.destination.get();
     if (!to) return;
     const platform::Color color{0.9f, 0.4f, 1, 1};
     d.line(t.gameObject().position(), to->position(), color);
     d.wireSphere(to->position(), 0.3f, color);
     if (const auto* guide = t.guide.get())
       d.line(guide->gameObject().position(), to->position(), color);
   })
      .field("guide", &NpcMoveTrigger::guide)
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
  // Leaving before sent is set keeps the trigger armed, so a later contact tries again once the
  // guide is enabled and no longer followed.
  if (!npc || !goal || !npc->isActiveAndEnabled() || npc->profile().followed) return;
  sent = true;
  // The goal is copied, so the arrival test measures against the point the guide was given even if
  // the destination object moves afterwards.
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
    // A guide that is gone ends the watch with arrived still false.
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
