/*
 * Forwards a component's enabling, routines and destruction to its engine, which owns the slot
 * tables and the routine scheduler. The engine pointer and the handles are filled in when the
 * component is attached to an object.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace platform {

GameObject& Component::gameObject() const { return *object_.get(); }

std::string_view Component::className() const {
  return classInfo_ ? std::string_view(classInfo_->name) : std::string_view();
}

bool Component::isActiveAndEnabled() const {
  if (!enabled_ || destroyed_) return false;
  const GameObject* o = object_.get();
  return o && o->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  const GameObject* o = object_.get();
  // Before attachment or awake only the flag changes. cloneTree relies on this to copy the enabled
  // state, and activateComponent reads the flag later.
  if (!o || !o->activeInHierarchy() || !awoken_) return;
  if (enabled) {
    engine_->activateComponent(*this);
  } else {
    engine_->deactivateComponent(*this);
  }
}

std::uint64_t Component::routineOwnerId() const {
  // Generation 3 and index 5 give 3 * 2^32 + 5 = 12884901893. A component that reuses the slot has
  // another generation, so it does not take over the old one's routines.
  return (std::uint64_t{self_.generation()} << 32) | self_.index();
}

RoutineHandle Component::startRoutine(Routine routine) {
  return startRoutine({}, std::move(routine));
}

RoutineHandle Component::startRoutine(std::string_view name, Routine routine) {
  // A routine can only run on an active object, as in the engines the game was made for.
  const GameObject* o = object_.get();
  if (destroyed_ || !o || !o->activeInHierarchy()) return {};
  return engine_->routines().start(routineOwnerId(), std::move(routine), name);
}

void Component::stopRoutine(RoutineHandle handle) { engine_->routines().stop(handle); }

void Component::stopRoutines(std::string_view name) {
  engine_->routines().stopNamed(routineOwnerId(), name);
}

void Component::stopAllRoutines() { engine_->routines().stopAll(routineOwnerId()); }

void Component::destroySelf() { engine_->destroy(*this); }

}  // namespace platform
