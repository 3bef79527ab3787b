/*
 * Supplies a single scene made in code: build() creates a lamp and a director whose component
 * refers to it. That component's routine toggles the lamp, stores the count so far and asks the
 * application to quit.
 */
#include "app/demo_scene.h"

#include "platform/core/engine.h"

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
        .field("switches", &LampSwitcher::switches);
  }

  void start() override {
    engine().log().write("Demo started");
    startRoutine("switching", switchLamp());
  }

 private:
  Routine switchLamp() {
    // With `switches` at zero or below the loop is skipped, and the routine goes straight to the
    // quit.
    for (int i = 1; i <= switches; ++i) {
      co_await platform::seconds(interval);
      if (platform::GameObject* l = lamp.get()) l->setActive(!l->activeSelf());
      engine().prefs().setInt("demo.switches", i);
    }
    engine().log().write("Demo finished");
    engine().application().quit();
  }
};

class DemoScenes : public platform::SceneSource {
 public:
  const std::vector<std::string>& buildList() const override { return list_; }
  bool build(platform::Engine& engine, const std::string& name, std::string* error) override {
    // Any other name is refused, and the message is written through `error`, which must therefore
    // point to a string.
    if (name != "demo") {
      *error = "no such demo scene";
      return false;
    }
    platform::GameObject& lamp = engine.createObject("Lamp");
    platform::GameObject& director = engine.createObject("Director");
    // The reference can be set after the component is added, because the routine first reads it
    // after its opening wait.
    director.addComponent<LampSwitcher>()->lamp = lamp.ref();
    return true;
  }

 private:
  std::vector<std::string> list_{"demo"};
};

}  // namespace

void registerDemoClasses() {
  platform::ClassRegistry::instance().add<LampSwitcher>("LampSwitcher");
}

std::shared_ptr<platform::SceneSource> makeDemoScenes() {
  registerDemoClasses();
  return std::make_shared<DemoScenes>();
}

}  // namespace app
