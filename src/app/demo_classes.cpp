/*
 * Two components driven by the engine's callbacks, and the function that registers them by name.
 * One does its timed work in a coroutine begun by start(); the other is set off by start() and
 * moved on by update(), with an index as its whole progress. Both take their settings from fields
 * bound in describe() and report to the engine's log.
 */
#include "app/demo_classes.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace app {

namespace {

using platform::Routine;

class LampSwitcher : public platform::Component {
 public:
  platform::ObjectRef lamp;
  float interval = 1.0f;
  int switches = 3;

  static void describe(platform::ClassBuilder<LampSwitcher>& c) {
    c.field("lamp", &LampSwitcher::lamp)
        .field("interval", &LampSwitcher::interval)
        .field("switches", &LampSwitcher::switches)
        // Once its switches are done the demo quits.
        .leadsOut();
  }

  void start() override {
    engine().log().write("Demo started");
    startRoutine("switching", switchLamp());
  }

 private:
  // With the defaults the waits add up to 3 seconds before the quit; an odd count leaves the lamp
  // opposite to how it began.
  Routine switchLamp() {
    for (int i = 1; i <= switches; ++i) {
      co_await platform::seconds(interval);
      // Looked up again after each wait; without a lamp the count and the preference still go on.
      if (platform::GameObject* l = lamp.get()) l->setActive(!l->activeSelf());
      engine().prefs().setInt("demo.switches", i);
    }
    engine().log().write("Demo finished");
    engine().application().quit();
  }
};

// Walks its agent through a list of points, once, logging each arrival.
class Walker : public platform::Component {
 public:
  std::vector<platform::ObjectRef> points;
  float arriveWithin = 0.3f;

  static void describe(platform::ClassBuilder<Walker>& c) {
    c.field("points", &Walker::points).field("arriveWithin", &Walker::arriveWithin);
  }

  void start() override { next(); }

  void update() override {
    auto* agent = gameObject().getComponent<platform::NavMeshAgent>();
    // Index 0 means no point was taken yet, and one past the size means the walk is over: two
    // points give 1, 2, then 3. A pending path has no distance to judge yet.
    if (!agent || index_ == 0 || index_ > points.size() || agent->pathPending()) return;
    if (agent->remainingDistance() > arriveWithin) return;
    const platform::GameObject* point = points[index_ - 1].get();
    engine().log().write(gameObject().name() + " reached " + (point ? point->name() : "?"));
    next();
  }

 private:
  void next() {
    auto* agent = gameObject().getComponent<platform::NavMeshAgent>();
    if (index_ == points.size()) {
      engine().log().write(gameObject().name() + " finished its walk");
      // Steps past the size so that update() stops and this message is written once; an empty list
      // ends here at start().
      ++index_;
      return;
    }
    const platform::GameObject* point = points[index_].get();
    ++index_;
    if (!agent || !point || !agent->setDestination(point->position()))
      engine().log().write(gameObject().name() + " cannot walk to point " + std::to_string(index_));
  }
  std::size_t index_ = 0;  // the point walked to is index_ - 1
};

}  // namespace

void registerDemoClasses(platform::ClassRegistry& registry) {
  registry.add<LampSwitcher>("LampSwitcher");
  registry.add<Walker>("Walker");
}

}  // namespace app
