/*
 * Runs a look-and-take objective through flags shared by the frame step and the GUI step. `update`
 * finds the item under the view and `take` records it; `onGui` turns the flags into text and
 * starts the timed routines, which change the flags that end each text. The completion switch
 * therefore depends on the GUI step, since the routine that makes it is started there and nowhere
 * else in this code.
 */
#include "game/missions/objectives/objective_script.h"

#include <optional>

#include "game/missions/objectives/register_objectives.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/physics/physics_system.h"

namespace game {

using platform::GameObject;
using platform::Rect;
using platform::Routine;

// `i` is not checked and must be 0 to 2, so a member table can name at most three completion
// objects.
ObjectiveScriptBase::Slot ObjectiveScriptBase::slot(int i) {
  static constexpr Slot kSlots[] = {&ObjectiveScriptBase::slot0_, &ObjectiveScriptBase::slot1_,
                                    &ObjectiveScriptBase::slot2_};
  return kSlots[i];
}

void ObjectiveScriptBase::awake() {
  maxKeys_ = static_cast<int>(engine().countActiveWithTag(kObjectiveTag));
}

void ObjectiveScriptBase::update() {
  GameObject* item = lookedAtObjective(engine(), gameObject(), kObjectiveReach);
  if (!item) {
    looking_ = false;
    return;
  }
  looking_ = true;
  // The held state, not this frame's press: sweeping the view with "Use" held takes each
  // item the ray reaches, one a frame.
  if (!engine().input().buttonHeld(kUseButton)) return;
  take(*item);
}

void ObjectiveScriptBase::take(GameObject& item) {
  if (!pickupSound.empty())
    platform::playClipAtPoint(engine(), pickupSound, gameObject().position());
  keyCollected_ = true;
  engine().destroy(item);
  // Only the first take after a count line starts counts; `GUIcountdown` clears the guard
  // on the pass that shows the line.
  if (!once_) {
    once_ = true;
    ++collectedKeys_;
  }
}

std::string ObjectiveScriptBase::countLine() const {
  return "Collected " + std::to_string(collectedKeys_) + "/" + std::to_string(maxKeys_) +
         member_.itemWords;
}

void ObjectiveScriptBase::onGui() {
  platform::Gui& g = platform::gui(engine());
  if (looking_ && !textureIcon.empty()) {
    // A square one twentieth of the width, its corner at the screen centre.
    g.drawTexture(
        Rect{static_cast<float>(g.screenWidth() / 2), static_cast<float>(g.screenHeight() / 2),
             static_cast<float>(g.screenWidth() / 20), static_cast<float>(g.screenWidth() / 20)},
        textureIcon);
  }
  if (keyCollected_) {
    g.label(
        Rect{static_cast<float>(g.screenWidth() / 100), static_cast<float>(g.screenHeight() / 10),
             static_cast<float>(g.screenWidth()), static_cast<float>(g.screenHeight())},
        countLine(), &fontToUse);
    // Started on every pass that shows the line, so several waits overlap; the earliest to finish
    // hides the line.
    startRoutine(GUIcountdown());
  }
  // Waiting for `keyCollected_` to clear keeps the two texts apart: with three pages, the last
  // take first shows "Collected 3/3 Pages", and the final message follows until `once2_` is set.
  // With no active tagged item at creation, 0 equals 0 and the condition holds from the first
  // pass.
  if (collectedKeys_ == maxKeys_ && !keyCollected_ && !once2_) {
    g.label(Rect{static_cast<float>(g.screenWidth() / 100),
                 static_cast<float>(-(g.screenHeight() / 10)), static_cast<float>(g.screenWidth()),
                 static_cast<float>(g.screenHeight())},
            member_.finalMessage, &fontToUse);
    startRoutine(waitForObj());
    startRoutine(GUIcountdown2());
  }
}

Routine ObjectiveScriptBase::GUIcountdown() {
  once_ = false;
  co_await platform::seconds(member_.countLineSeconds);
  keyCollected_ = false;
}

Routine ObjectiveScriptBase::GUIcountdown2() {
  co_await platform::seconds(member_.finalMessageSeconds);
  once2_ = true;
}

// Each pass that shows the final message starts one of these, so the same states are set
// repeatedly, beginning about a second after the message appears. An empty slot is skipped.
Routine ObjectiveScriptBase::waitForObj() {
  co_await platform::seconds(kWaitForObjSeconds);
  for (int i = 0; i < member_.completionCount; ++i) {
    if (GameObject* o = (this->*slot(i)).get()) o->setActive(member_.completion[i].active);
  }
}

void registerObjectiveClasses(platform::ClassRegistry& registry) {
  registry.add<Objective1Script>("Objective1Script");
  registry.add<Objective2Script>("Objective2Script");
  registry.add<Objective3Script>("Objective3Script");
  registry.add<Objective4Script>("Objective4Script");
}

}  // namespace game
