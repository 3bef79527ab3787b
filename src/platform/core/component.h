#pragma once
// Base class of every behaviour placed on a scene object.
//
// Lifecycle, as the engine calls it (see docs/engine.md for the full order):
//   awake()      once, when the object is first active in the hierarchy
//   onEnable()   on every activation while the component is enabled
//   start()      once, before the first update, after every component of a freshly
//                loaded scene has been created; an object activated during a frame
//                starts in the next frame
//   update()     every frame while active and enabled
//   lateUpdate() after all updates, timed routines and animation
//   onGui()      on each immediate-mode GUI pass
// The three per-frame hooks are called only on components whose class overrides them (as
// its registration tells; an unregistered class gets all three).
//   onTrigger*() from the physics step, for contacts with the object's trigger volumes
//   onDisable()  on every deactivation, and before destruction
//   onDestroy()  once, when the object (or component) is destroyed

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace platform {

class Engine;
class GameObject;
struct ClassInfo;
class Collider;

// What a trigger-contact hook is told about the other side.
// The per-frame hooks, as bits: the ones a class overrides, the lists a component is on.
inline constexpr std::uint8_t kUpdateHook = 1;
inline constexpr std::uint8_t kLateUpdateHook = 2;
inline constexpr std::uint8_t kGuiHook = 4;
inline constexpr std::uint8_t kAllFrameHooks = kUpdateHook | kLateUpdateHook | kGuiHook;

struct TriggerContact {
  ObjectRef other;        // the other collider's object
  std::string otherTag;   // its tag at the moment of contact
  ComponentRef collider;  // the other collider component
};

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onGui() {}
  virtual void onTriggerEnter(const TriggerContact&) {}
  virtual void onTriggerStay(const TriggerContact&) {}
  virtual void onTriggerExit(const TriggerContact&) {}
  virtual void onDestroy() {}

  Engine& engine() const { return *engine_; }
  GameObject& gameObject() const;
  ObjectRef object() const { return object_; }
  ComponentRef ref() const { return self_; }
  template <class T>
  Ref<T> refAs() const {
    return Ref<T>(self_);
  }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  const ClassInfo* classInfo() const { return classInfo_; }
  // Registered class name, or "" for an unregistered helper class.
  std::string_view className() const;
  void setClassInfo(const ClassInfo* info) { classInfo_ = info; }

  // ---- timed routines owned by this component ----
  RoutineHandle startRoutine(Routine routine);
  RoutineHandle startRoutine(std::string_view name, Routine routine);
  void stopRoutine(RoutineHandle handle);
  // Every routine started under this name, also those that restarted themselves.
  void stopRoutines(std::string_view name);
  void stopAllRoutines();
  std::uint64_t routineOwnerId() const;

  // Destroys this component alone at the end of the frame.
  void destroySelf();

 private:
  friend class Engine;
  friend class GameObject;
  Engine* engine_ = nullptr;
  ObjectRef object_;
  ComponentRef self_;
  const ClassInfo* classInfo_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
  bool startQueued_ = false;
  bool destroyed_ = false;
  std::uint8_t frameHooks_ = kAllFrameHooks;  // the hooks its class overrides
  std::uint8_t phases_ = 0;                   // the engine's hook lists it is on
  std::uint64_t serial_ = 0;                  // creation order
};

}  // namespace platform
