/*
 * Implements small level effects that react to trigger contacts, frame steps or scene creation.
 * The trigger-driven ones act in the physics callback itself, except the jump scare, whose
 * callback only raises a flag for `update` to consume. Waits are left to routines or to the
 * engine's delayed destruction, so no step blocks.
 */
#include "game/missions/scene_triggers/scene_effects.h"

#include "game/missions/mission_names.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

namespace {}  // namespace

// ---- Flashlight -------------------------------------------------------------------------

void Flashlight::describe(platform::ClassBuilder<Flashlight>& c) {
  c.field("pickupSound", &Flashlight::pickupSound)
      .uses(platform::FieldUse::AudioClip)
      .field("ObjTrigger", &Flashlight::ObjTrigger)
      .field("ObjTrigger2", &Flashlight::ObjTrigger2)
      .triggerDriven();
}

void Flashlight::onTriggerStay(const platform::TriggerContact&) {
  if (!engine().input().buttonHeld(kUseButton)) return;
  if (!pickupSound.empty())
    platform::playClipAtPoint(engine(), pickupSound, gameObject().position());
  setActive(ObjTrigger, true);
  setActive(ObjTrigger2, false);
  // Comes last because the sound position is read from this object, and its removal is what ends
  // the effect.
  engine().destroy(gameObject());
}

// ---- DestroyWall ------------------------------------------------------------------------

void DestroyWall::describe(platform::ClassBuilder<DestroyWall>& c) {
  c.field("ObjTrigger", &DestroyWall::ObjTrigger)
      .field("Obj2Trigger", &DestroyWall::Obj2Trigger)
      .triggerDriven();
}

void DestroyWall::onTriggerStay(const platform::TriggerContact&) {
  if (!engine().input().buttonHeld(kUseButton)) return;
  // Stands before the guard below, so it is repeated in each step with the button held, while the
  // destruction is requested once.
  setActive(ObjTrigger, true);
  // Later requests would not put the destruction off, so the first one is the only one
  // made; the engine keeps no pile of identical requests while the button stays held.
  if (destructionRequested_) return;
  destructionRequested_ = true;
  for (const platform::ObjectRef* ref : {&ObjTrigger, &Obj2Trigger})
    if (platform::GameObject* o = ref->get()) engine().destroy(*o, kDestroyDelay);
}

// ---- Jumpscare --------------------------------------------------------------------------

void Jumpscare::describe(platform::ClassBuilder<Jumpscare>& c) {
  c.field("ScaryEmpty", &Jumpscare::ScaryEmpty)
      .field("hasPlayed", &Jumpscare::hasPlayed)
      .field("triggerHit", &Jumpscare::triggerHit)
      .field("DisplayTime", &Jumpscare::DisplayTime)
      .triggerDriven();
}

// Clears any `triggerHit` value set in the level data, so only a real entry starts the scare.
// `hasPlayed` is left as loaded: a level that sets it to true keeps the scare from playing.
void Jumpscare::awake() {
  triggerHit = false;
  setActive(ScaryEmpty, false);
}

// Several entries before the next `update` merge into one scare, and entries after it has played
// have no effect.
void Jumpscare::onTriggerEnter(const platform::TriggerContact&) { triggerHit = true; }

void Jumpscare::update() {
  if (!triggerHit || hasPlayed) return;
  if (auto* source = gameObject().getComponent<platform::AudioSource>()) source->play();
  setActive(ScaryEmpty, true);
  // Set in the same frame as the start, since `triggerHit` stays true and the next `update` would
  // otherwise play the scare again.
  hasPlayed = true;
  startRoutine(RemoveOverTime());
}

platform::Routine Jumpscare::RemoveOverTime() {
  co_await platform::seconds(DisplayTime);
  setActive(ScaryEmpty, false);
}

// ---- PlayAnim ---------------------------------------------------------------------------

void PlayAnim::awake() { engine().setTimeScale(1); }

// ---- CorroutineExamples -----------------------------------------------------------------

void CorroutineExamples::describe(platform::ClassBuilder<CorroutineExamples>& c) {
  c.field("startCou", &CorroutineExamples::startCou);
}

void CorroutineExamples::update() {
  if (!engine().input().buttonDown(kFireButton)) return;
  // `startCou` tells what the next press will do, not whether a count is running. From the default
  // false, the first press takes the stop branch and flips it to true, the second starts the count
  // and the third stops it.
  if (startCou) {
    startRoutine(kRoutineName, CoroutineExample());
  } else {
    // Also ends a count that has restarted itself under the same name.
    stopRoutines(kRoutineName);
  }
  startCou = !startCou;
}

// The count restarts itself: calling the routine only makes a new coroutine frame, which
// clang's recursion check does not know.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
platform::Routine CorroutineExamples::CoroutineExample() {
  co_await platform::seconds(1);
  engine().log().write("1");
  co_await platform::seconds(1);
  engine().log().write("2");
  co_await platform::seconds(1);
  engine().log().write("3");
  // Restarting under the same name lets `stopRoutines` find every later round too. The new round
  // begins with its own one-second wait, so after "1", "2" and "3" at about 1, 2 and 3 seconds,
  // the next "1" comes at about 4.
  startRoutine(kRoutineName, CoroutineExample());
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// ---- registration -----------------------------------------------------------------------

void registerSceneEffectClasses(platform::ClassRegistry& registry) {
  registry.add<Flashlight>("Flashlight");
  registry.add<DestroyWall>("DestroyWall");
  registry.add<Jumpscare>("Jumpscare");
  registry.add<PlayAnim>("PlayAnim");
  registry.add<CorroutineExamples>("CorroutineExamples");
}

}  // namespace game
