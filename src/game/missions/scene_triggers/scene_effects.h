#pragma once
// Small one-shot effects placed in levels next to the scene triggers: a flashlight pick-up,
// a wall that breaks away, a jump scare, the component that restores normal game speed when
// its scene is set up, and a demonstration of named timed routines.

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace game {

// Taken by holding "Use" inside its volume: plays its sound where it lies, switches its two
// objects and removes itself.
class Flashlight final : public platform::Component {
 public:
  std::string pickupSound;  // an audio clip of the scene
  platform::ObjectRef ObjTrigger;
  platform::ObjectRef ObjTrigger2;

  static void describe(platform::ClassBuilder<Flashlight>& c);
  void onTriggerStay(const platform::TriggerContact& contact) override;
};

// Holding "Use" inside its volume shows `ObjTrigger` and has it and `Obj2Trigger` destroyed
// ten seconds after the first such step; holding on does not put the destruction off.
class DestroyWall final : public platform::Component {
 public:
  static constexpr float kDestroyDelay = 10.0f;

  platform::ObjectRef ObjTrigger;
  platform::ObjectRef Obj2Trigger;

  static void describe(platform::ClassBuilder<DestroyWall>& c);
  void onTriggerStay(const platform::TriggerContact& contact) override;

 private:
  bool destructionRequested_ = false;
};

// Shows its scare object with its own sound for `DisplayTime` seconds, at most once per
// level load, in the first frame after something entered its volume.
class Jumpscare final : public platform::Component {
 public:
  platform::ObjectRef ScaryEmpty;
  bool hasPlayed = false;
  bool triggerHit = false;
  float DisplayTime = 0;

  static void describe(platform::ClassBuilder<Jumpscare>& c);
  void awake() override;
  void onTriggerEnter(const platform::TriggerContact& contact) override;
  void update() override;

  platform::Routine RemoveOverTime();
};

// The time scale outlives scene changes; a scene holding this runs at normal speed again even
// when it was entered from a paused, failed or finished level.
class PlayAnim final : public platform::Component {
 public:
  static void describe(platform::ClassBuilder<PlayAnim>&) {}
  void awake() override;
};

// Each "Fire" press switches between counting "1", "2", "3" to the log a second apart (over
// and over) and stopping; the first press, with the default, stops nothing.
class CorroutineExamples final : public platform::Component {
 public:
  static constexpr const char* kRoutineName = "CoroutineExample";

  bool startCou = false;

  static void describe(platform::ClassBuilder<CorroutineExamples>& c);
  void update() override;

  platform::Routine CoroutineExample();
};

void registerSceneEffectClasses(platform::ClassRegistry& registry);

}  // namespace game
