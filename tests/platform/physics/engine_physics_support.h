#pragma once
// An engine with the physics system, objects with colliders, and a component that writes
// every trigger hook it receives to a journal with the step it came in.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace physics_support {

using namespace platform;

// Counts physics steps; added after the physics system, so during a step's deliveries it
// still holds that step's index.
class StepCounter final : public EngineSystem {
 public:
  void fixedStep(float) override { ++steps; }
  int steps = 0;
};

struct Heard {
  std::string receiver;  // the object whose component heard it
  std::string kind;      // Enter, Stay, Exit
  std::string other;     // the other side's object
  std::string otherTag;
  int step = 0;
  bool operator==(const Heard&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Heard& h) {
  return os << h.receiver << "." << h.kind << "(" << h.other << "," << h.otherTag << ")@" << h.step;
}

class TriggerJournal final : public Component {
 public:
  std::vector<Heard>* journal = nullptr;
  const StepCounter* counter = nullptr;
  // Runs after the hook is written down.
  std::function<void(const std::string& kind, const TriggerContact&)> react;

  void onTriggerEnter(const TriggerContact& c) override { note("Enter", c); }
  void onTriggerStay(const TriggerContact& c) override { note("Stay", c); }
  void onTriggerExit(const TriggerContact& c) override { note("Exit", c); }

 private:
  void note(const std::string& kind, const TriggerContact& c) {
    const GameObject* other = c.other.get();
    // The system promises never to hand over an object that is gone or going.
    EXPECT_NE(other, nullptr);
    if (other != nullptr) {
      EXPECT_FALSE(other->destroyPending());
    }
    EXPECT_NE(c.collider.get(), nullptr);
    journal->push_back({gameObject().name(), kind, other != nullptr ? other->name() : "?",
                        c.otherTag, counter != nullptr ? counter->steps : 0});
    if (react) react(kind, c);
  }
};

class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() : physics(installPhysics(engine)) {
    counter = &engine.addSystem(std::make_unique<StepCounter>());
  }

  // Fields are set before the component joins the object, as a level load does.
  template <class T>
  T& add(GameObject& o, const std::function<void(T&)>& set = {}) {
    auto c = std::make_unique<T>();
    if (set) set(*c);
    return *static_cast<T*>(o.addComponent(std::move(c)));
  }

  GameObject& box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}, bool trigger = false,
                  GameObject* parent = nullptr) {
    GameObject& o = engine.createObject(name, parent);
    o.setPosition(at);
    add<BoxCollider>(o, [&](BoxCollider& b) {
      b.size = size;
      b.isTrigger = trigger;
    });
    return o;
  }
  GameObject& body(const std::string& name, Vec3 at, float radius = 0.5f) {
    GameObject& o = engine.createObject(name);
    o.setPosition(at);
    add<Rigidbody>(o);
    add<SphereCollider>(o, [&](SphereCollider& s) { s.radius = radius; });
    return o;
  }
  TriggerJournal& listen(GameObject& o) {
    return add<TriggerJournal>(o, [&](TriggerJournal& j) {
      j.journal = &heard;
      j.counter = counter;
    });
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
  std::vector<Heard> take() {
    std::vector<Heard> out;
    out.swap(heard);
    return out;
  }

  Engine engine;
  PhysicsSystem& physics;
  StepCounter* counter = nullptr;
  std::vector<Heard> heard;
};

}  // namespace physics_support
